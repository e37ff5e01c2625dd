// The logger settings and the memory erase against the virtual panel: the
// dialog fills from the panel's reply, OK writes what it shows, a silent
// panel ends the dialog with its message, and the wait window stays for the
// whole confirmation time of an erase.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "GuiHarness.h"
#include "app/ui/PanelSettingsCommands.h"
#include "memory/ui/MemorySettingsDlg.h"
#include "memory/ui/WaitDlg.h"
#include "protocol/KoralRequest.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

// Fixture for the memory dialogs. It starts the window rig and requires the link to the virtual
// panel before each test, so every command below talks to a live simulated panel.
class MemorySettingsWindow : public testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        ASSERT_TRUE(rig.WaitForLinkUp());
    }
    template <class F>
    void OnPanel(F&& f) {
        // Every look at or change to the virtual panel goes through the port's WithPanel, so the
        // test never touches the panel's state outside that call.
        rig.PanelPort()->WithPanel(std::forward<F>(f));
    }
    std::vector<int> Requests() {
        std::vector<int> log;
        OnPanel([&](sim::CVirtualPanel& p) { log = p.RequestLog(); });
        return log;
    }
    void ClearRequests() {
        OnPanel([](sim::CVirtualPanel& p) { p.ClearLogs(); });
    }
    // Requests heard, without the polling cycle's.
    std::vector<int> WritesHeard() {
        std::vector<int> writes;
        for (int r : Requests()) {
            if (r >= REQ_MEMORY_SET_1 && r <= REQ_MEMORY_CLEAR) writes.push_back(r);
        }
        return writes;
    }

    WindowRig rig;
};

TEST_F(MemorySettingsWindow, TheReadFillsTheDialogAndOkWritesWhatItShows) {
    OnPanel([](sim::CVirtualPanel& p) {
        // 1 day 2 hours 3 minutes as minutes: 1440 + 120 + 3 = 1563, which the dialog must split
        // back into the edits "1", "2" and "3".
        p.State().settings.memoryInterval = 1 * 1440 + 2 * 60 + 3;
        p.State().settings.memoryFlags = 0x0021;  // fine resolution, overwrite, every channel
    });
    // Cleared after the panel is set up, so WritesHeard sees only what this dialog sends.
    ClearRequests();
    bool okBeforeRead = true;
    // The handler is registered before OnCommand opens the dialog. It runs inside the dialog's
    // modal loop, and the checks after OnCommand see what OK left behind.
    WhenModal<CMemorySettingsDlg>([&](CMemorySettingsDlg& dialog) {
        // Sampled before the read arrives: OK must still be disabled then.
        okBeforeRead = dialog.OkButton()->isEnabled();
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_TRUE(dialog.Recording()->isChecked());
        EXPECT_EQ(dialog.IntervalEdit(0)->text(), "1");
        EXPECT_EQ(dialog.IntervalEdit(1)->text(), "2");
        EXPECT_EQ(dialog.IntervalEdit(2)->text(), "3");
        EXPECT_TRUE(dialog.Resolution(LoggerResolution::Hundredth)->isChecked());
        EXPECT_TRUE(dialog.Range(TemperatureRange::Narrow)->isChecked());
        EXPECT_TRUE(dialog.Overwrite()->isChecked());
        EXPECT_TRUE(dialog.Channel(1047)->isEnabled()) << "temperature 2 from firmware 1.28 on";

        // 44 days 23 hours 59 minutes, pressure off, range chosen by the panel.
        dialog.IntervalEdit(0)->setText("44");
        dialog.IntervalEdit(1)->setText("23");
        dialog.IntervalEdit(2)->setText("59");
        dialog.Channel(1007)->click();
        dialog.Range(TemperatureRange::Auto)->click();
        dialog.OkButton()->click();
    });
    // The write shows a wait window; the empty handler only lets it run its course.
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_MEMORY_SETTINGS);

    EXPECT_FALSE(okBeforeRead) << "OK waits for the panel's values";
    // OK sends the two setting frames and then the apply request, in that order, and nothing else
    // from the memory range.
    EXPECT_EQ(WritesHeard(), (std::vector<int>{REQ_MEMORY_SET_1, REQ_MEMORY_SET_2, REQ_MEMORY_APPLY}));
    OnPanel([](sim::CVirtualPanel& p) {
        // 44 d 23 h 59 min = 44*1440 + 23*60 + 59 = 64799 minutes, which is 0xFD1F.
        EXPECT_EQ(p.State().settings.memoryInterval, 0xFD1F);
        EXPECT_EQ(p.State().settings.memoryFlags, 0x0001 | 0x0010 | 0x0020 | 0x0080);
    });
    EXPECT_TRUE(rig.messages.shown.empty()) << "a confirmed write says nothing";
    // Once the write is confirmed the settings commands no longer hold a wait window.
    EXPECT_EQ(rig.window->SettingsCommands().WaitWindow(), nullptr);
}

TEST_F(MemorySettingsWindow, AnIntervalOutsideTheRangeKeepsTheDialogOpen) {
    WhenModal<CMemorySettingsDlg>([&](CMemorySettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        for (QLineEdit* edit : {dialog.IntervalEdit(0), dialog.IntervalEdit(1), dialog.IntervalEdit(2)}) {
            edit->setText("0");
        }
        // Recording must be on for an all-zero interval to be refused, so the box is ticked if the
        // read left it clear.
        if (!dialog.Recording()->isChecked()) dialog.Recording()->click();
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << "0 d 0 h 0 min is refused";
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_INTERVAL_RANGE));
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Information);

        // With recording off the same zero interval passes and is written, as the check after the
        // command shows.
        dialog.Recording()->click();  // not recording: interval 0 is written
        dialog.OkButton()->click();
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_MEMORY_SETTINGS);
    OnPanel([](sim::CVirtualPanel& p) { EXPECT_EQ(p.State().settings.memoryInterval, 0); });
}

TEST_F(MemorySettingsWindow, TypingPastALimitShowsTheLimitAtOnce) {
    WhenModal<CMemorySettingsDlg>([&](CMemorySettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        QLineEdit* days = dialog.IntervalEdit(0);
        days->setFocus();
        days->selectAll();
        // Days stop at 44, so typing "45" shows the limit at once rather than on leaving.
        QTest::keyClicks(days, "45");
        EXPECT_EQ(days->text(), "44");
        days->selectAll();
        QTest::keyClick(days, Qt::Key_Backspace);
        EXPECT_EQ(days->text(), "") << "an emptied edit stays empty while it has the focus";
        // Moving the focus away fills the emptied days edit with "0".
        dialog.Channel(1009)->setFocus();
        EXPECT_EQ(days->text(), "0");

        // Without temperature 1 there is no dew point or water vapour.
        dialog.Channel(1009)->click();
        EXPECT_FALSE(dialog.Channel(1049)->isEnabled());
        EXPECT_FALSE(dialog.Channel(1049)->isChecked());
        dialog.Channel(1009)->click();
        EXPECT_TRUE(dialog.Channel(1049)->isEnabled());
        EXPECT_FALSE(dialog.Channel(1049)->isChecked()) << "enabled again, but left clear";
        dialog.reject();
    });
    rig.window->OnCommand(ID_MEMORY_SETTINGS);
}

TEST_F(MemorySettingsWindow, ASilentPanelEndsTheDialogWithItsMessageAndWritesNothing) {
    // The panel ignores the memory info read, so the dialog never gets its values and OK stays
    // disabled.
    OnPanel([](sim::CVirtualPanel& p) { p.Faults().ignoredRequests = {REQ_MEMORY_INFO}; });
    ClearRequests();
    bool okEnabled = true;
    WhenModal<CMemorySettingsDlg>([&](CMemorySettingsDlg& dialog) {
        okEnabled = dialog.OkButton()->isEnabled();
        // Neither the click nor Return closes the dialog while OK is disabled.
        dialog.OkButton()->click();  // nothing happens
        QTest::keyClick(&dialog, Qt::Key_Return);
        ASSERT_NE(rig.lastDialogTimers, nullptr);
        // The read waits 3000 ms on the dialog's own timers: at 2999 the dialog is still open, and
        // the last millisecond ends it with the read-failure message.
        rig.lastDialogTimers->Advance(2999);
        EXPECT_TRUE(dialog.isVisible());
        rig.lastDialogTimers->Advance(1);
    });
    rig.window->OnCommand(ID_MEMORY_SETTINGS);
    EXPECT_FALSE(okEnabled);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_CANNOT_READ_SETTINGS));
    // The read went out, but no memory write or erase follows it.
    EXPECT_EQ(WritesHeard(), std::vector<int>{}) << "nothing is written";
}

TEST_F(MemorySettingsWindow, TheEraseKeepsTheWaitWindowForItsWholeConfirmationTime) {
    ClearRequests();
    bool openAfterAck = false;
    bool openBeforeTheEnd = false;
    WhenModal<CWaitDlg>([&](CWaitDlg& wait) {
        // The panel confirms at once; the window stays all the same.
        EXPECT_TRUE(WaitUntil([&] { return rig.window->Panel().m_ackMemoryClear != 0; }));
        openAfterAck = wait.isVisible();
        // The wait window holds for 15000 ms on the rig's timers even though the panel has already
        // confirmed. At 14999 it is still open, and the final millisecond closes it.
        rig.timers.Advance(14999);
        openBeforeTheEnd = wait.isVisible();
        rig.timers.Advance(1);
    });
    rig.window->OnCommand(ID_MEMORY_CLEAR);
    ASSERT_GE(rig.messages.shown.size(), 1u);
    // The first message is the Yes/No question with No as default. The erase goes ahead because
    // the rig gives no "No" answer here.
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_CLEAR_MEMORY_QUESTION));
    EXPECT_EQ(rig.messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_TRUE(openAfterAck);
    EXPECT_TRUE(openBeforeTheEnd);
    EXPECT_EQ(rig.messages.shown.size(), 1u) << "a confirmed erase says nothing more";
    EXPECT_EQ(WritesHeard(), std::vector<int>{REQ_MEMORY_CLEAR});
}

TEST_F(MemorySettingsWindow, AnEraseThePanelDoesNotConfirmIsReported) {
    OnPanel([](sim::CVirtualPanel& p) { p.Faults().ignoredRequests = {REQ_MEMORY_CLEAR}; });
    // With the erase ignored, the full 15000 ms ends the wait without a confirmation.
    WhenModal<CWaitDlg>([&](CWaitDlg&) { rig.timers.Advance(15000); });
    rig.window->OnCommand(ID_MEMORY_CLEAR);
    // The failure comes after the confirmation question, so it is the second message.
    ASSERT_TRUE(WaitUntil([&] { return rig.messages.shown.size() >= 2; }));
    ASSERT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(rig.messages.shown[1].text, Tr(IDS_CLEAR_MEMORY_FAILED));
}

TEST_F(MemorySettingsWindow, AnEraseAnsweredNoSendsNothing) {
    ClearRequests();
    // The queued answer replies "No" to the confirmation question, so no wait window is made and
    // no erase is sent even after 4000 ms of virtual time.
    rig.messages.answers.push_back(MessageAnswer::No);
    rig.window->OnCommand(ID_MEMORY_CLEAR);
    EXPECT_EQ(rig.window->SettingsCommands().WaitWindow(), nullptr);
    rig.AdvanceVirtual(4000);
    EXPECT_EQ(WritesHeard(), std::vector<int>{});
}

}  // namespace
}  // namespace koral::test
