// The settings dialogs as a user meets them with the keyboard: each opened by
// its command, as the window opens it, with the focus where the dialog puts
// it; keys go to the focus widget, as a person's would. What counts is what
// the panel then heard, or that it heard nothing.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

#include "PanelSettingsRig.h"
#include "memory/ui/MemorySettingsDlg.h"
#include "settings/AlarmSettings.h"
#include "settings/BasicSettings.h"
#include "settings/ModemAlarmSettings.h"
#include "settings/ModemSettings.h"
#include "settings/PanelTexts.h"
#include "settings/Secrets.h"
#include "settings/ui/AlarmDlg.h"
#include "settings/ui/IpAddressEdit.h"
#include "settings/ui/LeaveEdit.h"
#include "settings/ui/ModemAlarmDlg.h"
#include "settings/ui/ModemSettingsDlg.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/PAPDlg.h"
#include "settings/ui/PinDlg.h"
#include "settings/ui/PressDefaultDlg.h"
#include "settings/ui/SecretEdit.h"
#include "settings/ui/TimeDlg.h"

namespace koral::test {
namespace {

// The widget a key typed now would go to.
QWidget* Focus(QWidget& dialog) { return dialog.focusWidget(); }

bool InButtonBox(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QDialogButtonBox*>(w) != nullptr) return true;
    }
    return false;
}

void PressEnter(QWidget& dialog) { QTest::keyClick(Focus(dialog), Qt::Key_Return); }

// Selects the focus widget's text and types `text` over it, as a user does.
void TypeOver(QWidget& dialog, const QString& text) {
    QTest::keyClick(Focus(dialog), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(Focus(dialog), Qt::Key_Backspace);
    } else {
        QTest::keyClicks(Focus(dialog), text);
    }
}

// ---- Enter writes, Esc cancels, from the focus the dialog gives.

struct KeyboardCase {
    const char* name;
    int command;
    std::vector<const char*> focused;  // the controls the focus may start on (a group's chosen one)
    int firstWrite;
};

const KeyboardCase kKeyboardCases[] = {
    {"DefaultPressure", ID_DEFAULT_PRESSURE, {"1092"}, REQ_DEFPRESSURE_WRITE},
    {"AutoOff", ID_AUTO_OFF, {"1005"}, REQ_AUTOOFF_WRITE},
    {"Display", ID_DISPLAY_FLAGS, {"1088", "1089"}, REQ_DISPLAY_WRITE},
    {"History", ID_HISTORY_DISPLAY, {"1121"}, REQ_HISTORY_WRITE},
    {"AlarmSignalling", ID_ALARM_SIGNALLING, {"1081"}, REQ_ALARM_DELAY_WRITE},
    {"Modem", ID_MODEM_OPTIONS, {"1066"}, REQ_MODEM_OPTIONS_WRITE},
    {"ModemAlarms", ID_MODEM_ALARMS, {"1081"}, REQ_MODEM_REPEAT_WRITE},
    {"ExternalDevices", ID_EXTERNAL_DEVICES, {"1110", "1109", "1112"}, REQ_OUTPUTS_WRITE},
    {"LoggerSettings", ID_MEMORY_SETTINGS, {"1027"}, REQ_MEMORY_SET_1},
};

class DialogKeyboard : public PanelSettingsWindow, public testing::WithParamInterface<KeyboardCase> {};

TEST_P(DialogKeyboard, TheValuesArriveWithTheFocusInTheFirstFieldAndEnterWrites) {
    const KeyboardCase& c = GetParam();
    ClearRequests();
    QString focused;
    bool okIsDefault = false;
    WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        ASSERT_NE(Focus(dialog), nullptr);
        focused = Focus(dialog)->objectName();
        EXPECT_FALSE(InButtonBox(Focus(dialog))) << "the focus is on a button";
        okIsDefault = dialog.OkButton()->isDefault();
        PressEnter(dialog);
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(c.command);
    EXPECT_NE(std::find(c.focused.begin(), c.focused.end(), focused.toStdString()), c.focused.end())
        << "the focus is on " << focused.toStdString();
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(Heard(c.firstWrite)) << "Enter is OK: the values are written";
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_P(DialogKeyboard, EscCancelsAndNothingIsWritten) {
    const KeyboardCase& c = GetParam();
    ClearRequests();
    WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        QTest::keyClick(Focus(dialog), Qt::Key_Escape);
    });
    rig.window->OnCommand(c.command);
    EXPECT_EQ(rig.window->SettingsCommands().OpenDialog(), nullptr);
    EXPECT_FALSE(Heard(c.firstWrite));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeyboard, testing::ValuesIn(kKeyboardCases),
                         [](const testing::TestParamInfo<KeyboardCase>& param) { return param.param.name; });

// Digits typed as soon as the value shows replace it, and Enter writes them.
TEST_F(PanelSettingsWindow, DigitsTypedAtOnceGoIntoTheDefaultPressure) {
    WhenModal<CPressDefaultDlg>([&](CPressDefaultDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        QTest::keyClicks(Focus(dialog), "1100");
        PressEnter(dialog);
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_DEFAULT_PRESSURE);
    EXPECT_EQ(PanelHolds().settings.defPressureCode, 205);  // (1100 - 690) / 2
}

// ---- PIN and PAP password: the focus starts in the field, OK comes after it.

TEST_F(PanelSettingsWindow, AFiveDigitPinIsRefusedNotCutToFour) {
    ClearRequests();
    std::vector<QString> tabOrder;
    WhenModal<CPinDlg>([&](CPinDlg& dialog) {
        EXPECT_EQ(Focus(dialog), dialog.PinEdit()) << "the PIN is typed at once";
        for (QWidget* w = dialog.PinEdit(); tabOrder.size() < 3; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w->objectName());
        }
        QTest::keyClicks(Focus(dialog), "12345");
        PressEnter(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_PIN_FOUR_DIGITS));
        EXPECT_EQ(Focus(dialog), dialog.PinEdit()) << "back in the field to correct it";
        EXPECT_EQ(dialog.PinEdit()->text().size(), 5) << "all five kept, none cut";

        TypeOver(dialog, "0042");
        PressEnter(dialog);  // the question is answered Yes
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_MODEM_PIN);
    EXPECT_EQ(tabOrder[0], QString::number(kPinEditId));
    EXPECT_EQ(FramesOf({REQ_PIN_WRITE}).size(), 1u) << "one write, of the second PIN";
    EXPECT_EQ(PanelHolds().settings.pin, 42);
}

TEST_F(PanelSettingsWindow, APapPasswordOverThirtyTwoCharactersIsRefusedNamingTheLimit) {
    ClearRequests();
    WhenModal<CPAPDlg>([&](CPAPDlg& dialog) {
        EXPECT_EQ(Focus(dialog), dialog.PasswordEdit());
        QTest::keyClicks(Focus(dialog), QString(33, QLatin1Char('x')));
        PressEnter(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, TrArg(IDS_TEXT_TOO_LONG, kModemLongTextLength));
        EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("32")));
        EXPECT_EQ(dialog.PasswordEdit()->text().size(), 33) << "nothing cut";
        QTest::keyClick(Focus(dialog), Qt::Key_Escape);
    });
    rig.window->OnCommand(ID_MODEM_PAP);
    EXPECT_FALSE(Heard(REQ_MODEM_TEXT_WRITE));
}

// ---- Date and time: Enter in the calendar stays in the calendar.

TEST_F(PanelSettingsWindow, EnterInTheCalendarsYearBoxTakesTheYearAndDoesNotWrite) {
    ClearRequests();
    int yearAfterEnter = 0;
    bool openAfterEnter = false;
    WhenModal<CTimeDlg>([&](CTimeDlg& dialog) {
        auto* yearButton = dialog.Calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        ASSERT_NE(yearButton, nullptr);
        QTest::mouseClick(yearButton, Qt::LeftButton);
        auto* yearBox = dialog.Calendar()->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        ASSERT_NE(yearBox, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return yearBox->hasFocus(); }));
        TypeOver(dialog, QStringLiteral("2031"));
        PressEnter(dialog);
        openAfterEnter = dialog.isVisible();
        yearAfterEnter = dialog.Calendar()->selectedDate().year();
        // Enter again, in the calendar's days: still the calendar's.
        dialog.Calendar()->setFocus(Qt::TabFocusReason);
        PressEnter(dialog);
        openAfterEnter = openAfterEnter && dialog.isVisible();
        dialog.TimePicker()->setFocus(Qt::TabFocusReason);
        PressEnter(dialog);  // in the time of day, Enter is OK
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_DATE_TIME);
    EXPECT_TRUE(openAfterEnter) << "Enter in the calendar does not accept the dialog";
    EXPECT_EQ(yearAfterEnter, 2031);
    ASSERT_EQ(FramesOf({REQ_CLOCK_WRITE}).size(), 1u);
    SystemTime written;
    PanelSecondsToTime(PanelHolds().clockSeconds, written);
    EXPECT_EQ(written.wYear, 2031) << "the year typed is the one written";
}

// ---- The clear-memory question: Enter answers No.

TEST_F(PanelSettingsWindow, EnterAtTheClearMemoryQuestionAnswersNo) {
    ClearRequests();
    rig.messages.realBoxes = true;
    QString defaultButton;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        if (box.defaultButton() != nullptr) defaultButton = box.defaultButton()->text();
        QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, Qt::Key_Return);
    });
    rig.window->OnCommand(ID_MEMORY_CLEAR);
    EXPECT_EQ(defaultButton,
              QMessageBox(QMessageBox::Question, "", "", QMessageBox::No).button(QMessageBox::No)->text());
    EXPECT_FALSE(Heard(REQ_MEMORY_CLEAR)) << "nothing is erased";
    EXPECT_EQ(rig.window->SettingsCommands().WaitWindow(), nullptr);
}

}  // namespace
}  // namespace koral::test
