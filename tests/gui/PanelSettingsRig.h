// What the panel settings window tests share: the main window over the
// virtual panel with its link up, the requests and frames the panel heard,
// a dialog's whole exchange (read, edit, OK, wait for the confirmation),
// and the table that every settings dialog is checked against.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "app/ui/PanelSettingsCommands.h"
#include "memory/ui/WaitDlg.h"
#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "resources/MenuTable.h"
#include "settings/ui/PanelSettingsDlg.h"

namespace koral::test {

// The frame the program must send for `request` (without CR LF).
inline std::string ExpectedFrame(int request, const COutgoingValues& out, const CSequenceCounters& counters = {}) {
    std::string frame = BuildRequestFrame(request, out, counters);
    while (!frame.empty() && (frame.back() == '\r' || frame.back() == '\n')) frame.pop_back();
    return frame;
}

// The controls of a dialog that wait for the panel's values: every button
// that is not one of OK and "Anuluj", every edit and every picker.
inline std::vector<QWidget*> InputControls(QWidget& dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        const bool dialogButton = qobject_cast<QDialogButtonBox*>(w->parentWidget()) != nullptr;
        const bool input = qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
                           qobject_cast<QAbstractSpinBox*>(w) != nullptr;
        // The pieces of a spin box or a calendar are parts of that control.
        const bool part = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr ||
                          w->parentWidget() == nullptr || qobject_cast<QCalendarWidget*>(w) != nullptr;
        if (input && !dialogButton && !part) controls.push_back(w);
    }
    return controls;
}

class PanelSettingsWindow : public testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        ASSERT_TRUE(rig.WaitForLinkUp());
    }
    template <class F>
    void OnPanel(F&& f) {
        rig.PanelPort()->WithPanel(std::forward<F>(f));
    }
    sim::PanelState PanelHolds() {
        sim::PanelState state;
        OnPanel([&](sim::CVirtualPanel& p) { state = p.State(); });
        return state;
    }
    std::vector<int> Requests() {
        std::vector<int> log;
        OnPanel([&](sim::CVirtualPanel& p) { log = p.RequestLog(); });
        return log;
    }
    void ClearRequests() {
        OnPanel([](sim::CVirtualPanel& p) { p.ClearLogs(); });
    }
    // The frames the panel heard for these requests, in order.
    std::vector<std::string> FramesOf(std::vector<int> requests) {
        std::vector<std::string> frames;
        OnPanel([&](sim::CVirtualPanel& p) {
            for (std::size_t i = 0; i < p.RequestLog().size(); ++i) {
                if (std::find(requests.begin(), requests.end(), p.RequestLog()[i]) != requests.end()) {
                    frames.push_back(p.FrameLog()[i]);
                }
            }
        });
        return frames;
    }
    bool Heard(int request) { return !FramesOf({request}).empty(); }

    // Opens the dialog of `command`, waits for the panel's values, lets
    // `edit` change the controls and presses OK; the wait window then waits
    // for the panel's confirmation. Nothing else is pressed.
    template <class D>
    void EditAndSave(int command, std::function<void(D&)> edit) {
        WhenModal<D>([&](D& dialog) {
            ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); })) << "the panel's values never came";
            edit(dialog);
            dialog.OkButton()->click();
        });
        WhenModal<CWaitDlg>([](CWaitDlg&) {});
        rig.window->OnCommand(command);
        EXPECT_EQ(rig.window->SettingsCommands().WaitWindow(), nullptr);
    }
    // As EditAndSave, for the clock dialog, which reads nothing.
    template <class D>
    void EditAndSaveWithoutRead(int command, std::function<void(D&)> edit) {
        WhenModal<D>([&](D& dialog) {
            edit(dialog);
            dialog.OkButton()->click();
        });
        WhenModal<CWaitDlg>([](CWaitDlg&) {});
        rig.window->OnCommand(command);
    }

    WindowRig rig;
};

// One settings command as the shared exchange tests see it.
struct SettingsCommandCase {
    const char* name;
    int command;
    int lastRead;         // the request whose reply fills the dialog; 0: it reads nothing
    int readWaitMs;       // the dialog's read wait
    int readFailure;      // what the user is told when the read does not come
    int confirmingWrite;  // the write whose acknowledgement ends the exchange; 0: it writes nothing
    int confirmMs;        // the confirmation time
    int writeFailure;     // what the user is told when the panel does not confirm
};

inline std::string CaseName(const testing::TestParamInfo<SettingsCommandCase>& info) { return info.param.name; }

// Every command of the table: a panel that does not answer the read keeps OK
// and the controls disabled, and its dialog closes with its message after
// exactly its read wait, writing nothing; a panel that does not confirm the
// write gives the write's message after exactly the confirmation time.
class SettingsCommandExchange : public PanelSettingsWindow, public testing::WithParamInterface<SettingsCommandCase> {
protected:
    void SilentPanelEndsTheDialog() {
        const SettingsCommandCase& c = GetParam();
        if (c.lastRead == 0) GTEST_SKIP() << "reads nothing";
        OnPanel([&](sim::CVirtualPanel& p) { p.Faults().ignoredRequests = {c.lastRead}; });
        ClearRequests();
        bool okEnabled = true;
        std::vector<QWidget*> enabledControls;
        bool openBeforeTheEnd = false;
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            okEnabled = dialog.OkButton()->isVisible() && dialog.OkButton()->isEnabled();
            for (QWidget* w : InputControls(dialog)) {
                if (w->isEnabled()) enabledControls.push_back(w);
            }
            dialog.accept();  // what Enter does: it does not get round a disabled OK
            ASSERT_NE(rig.lastDialogTimers, nullptr);
            rig.lastDialogTimers->Advance(c.readWaitMs - 1);
            openBeforeTheEnd = dialog.isVisible();
            rig.lastDialogTimers->Advance(1);
        });
        rig.window->OnCommand(c.command);
        EXPECT_FALSE(okEnabled) << "OK waits for the panel's values";
        for (QWidget* w : enabledControls)
            ADD_FAILURE() << "enabled before the read: " << w->objectName().toStdString();
        EXPECT_TRUE(openBeforeTheEnd);
        EXPECT_EQ(rig.window->SettingsCommands().OpenDialog(), nullptr);
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(c.readFailure));
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
        if (c.confirmingWrite != 0) {
            const int firstWrite = FirstWrite(RowOf(ExchangeOf(c.command)), rig.window->Panel().m_firmwareVersion);
            EXPECT_FALSE(Heard(firstWrite)) << "nothing is written";
        }
    }

    void UnconfirmedWriteIsReported() {
        const SettingsCommandCase& c = GetParam();
        if (c.confirmingWrite == 0) GTEST_SKIP() << "writes nothing";
        OnPanel([&](sim::CVirtualPanel& p) { p.Faults().ignoredRequests = {c.confirmingWrite}; });
        bool openBeforeTheEnd = false;
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            if (c.lastRead != 0) {
                ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
            }
            dialog.OkButton()->click();
        });
        WhenModal<CWaitDlg>([&](CWaitDlg& wait) {
            EXPECT_TRUE(WaitUntil([&] { return Heard(c.confirmingWrite); }));
            rig.timers.Advance(c.confirmMs - 1);
            openBeforeTheEnd = wait.isVisible();
            rig.timers.Advance(1);
        });
        rig.window->OnCommand(c.command);
        EXPECT_TRUE(openBeforeTheEnd) << "the wait window stays for the whole confirmation time";
        EXPECT_EQ(rig.window->SettingsCommands().WaitWindow(), nullptr);
        // The failure shows once the confirmation timer's handling has returned.
        ASSERT_TRUE(WaitUntil([&] { return !rig.messages.shown.empty(); }));
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(c.writeFailure));
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
    }

    static SettingsExchange ExchangeOf(int command) {
        switch (command) {
            case ID_DATE_TIME: return SettingsExchange::Clock;
            case ID_AUTO_OFF: return SettingsExchange::AutoOff;
            case ID_DEFAULT_PRESSURE: return SettingsExchange::DefaultPressure;
            case ID_DISPLAY_FLAGS: return SettingsExchange::DisplayFlags;
            case ID_HISTORY_DISPLAY: return SettingsExchange::History;
            case ID_ALARM_SIGNALLING: return SettingsExchange::AlarmSignalling;
            case ID_MODEM_OPTIONS: return SettingsExchange::ModemOptions;
            case ID_MODEM_ALARMS: return SettingsExchange::ModemAlarms;
            case ID_PRINT_OPTIONS: return SettingsExchange::PrintOptions;
            case ID_EXTERNAL_DEVICES: return SettingsExchange::ExternalDevices;
            default: return SettingsExchange::PanelInfo;
        }
    }
};

}  // namespace koral::test
