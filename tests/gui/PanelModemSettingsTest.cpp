// The modem dialogs against the virtual panel: the options, SMS numbers,
// server and texts; the alarm thresholds of the modem; the SIM PIN and the
// PAP password, which are written only and never kept.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "PanelSettingsRig.h"
#include "settings/ui/IpAddressEdit.h"
#include "settings/ui/LeaveEdit.h"
#include "settings/ui/ModemAlarmDlg.h"
#include "settings/ui/ModemSettingsDlg.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/PAPDlg.h"
#include "settings/ui/PinDlg.h"
#include "settings/ui/SecretEdit.h"

namespace koral::test {
namespace {

// Each row gives, in order, the case name, the menu command, the read whose reply fills the
// dialog, the read wait in ms, the read failure message, the write whose acknowledgement ends the
// exchange, the confirmation time in ms, and the write failure message.
const SettingsCommandCase kModemAndPrintCommands[] = {
    {"ModemOptions", ID_MODEM_OPTIONS, REQ_MODEM_STATION_READ, 4000, 133, REQ_MODEM_STATION_WRITE, 15000, 117},
    {"ModemAlarms", ID_MODEM_ALARMS, REQ_MODEM_REPEAT_READ, 4000, 133, REQ_MODEM_ALARM_FLAGS_WRITE, 9000, 118},
    {"PrintOptions", ID_PRINT_OPTIONS, REQ_PRINT_HEADER_READ, 7000, 133, REQ_PRINT_WRITE, 10000, 114},
    {"ExternalDevices", ID_EXTERNAL_DEVICES, REQ_OUTPUTS_READ, 4000, 133, REQ_OUTPUTS_APPLY, 6000, 108},
};

// The silent-panel case of these dialogs is checked below, where the panel
// has reported its support; the external devices have one message only.
class ModemPrintExchange : public SettingsCommandExchange {};

// The fixture's unconfirmed-write check runs for all four rows of the table.
TEST_P(ModemPrintExchange, AnUnconfirmedWriteIsReported) { UnconfirmedWriteIsReported(); }

INSTANTIATE_TEST_SUITE_P(ModemAndPrint, ModemPrintExchange, testing::ValuesIn(kModemAndPrintCommands), CaseName);
// The external devices row is picked by its index 3, so reordering the table changes which command
// this instantiation runs.
INSTANTIATE_TEST_SUITE_P(ExternalDevices, SettingsCommandExchange, testing::Values(kModemAndPrintCommands[3]),
                         CaseName);

// The six write requests of a modem options save; FramesOf counts the frames of all of them
// together, in the order the panel heard them.
const std::vector<int> kModemOptionsWrites{REQ_MODEM_OPTIONS_WRITE, REQ_MODEM_NUMBER_WRITE, REQ_MODEM_IP_WRITE,
                                           REQ_MODEM_PORT_WRITE,    REQ_MODEM_TEXT_WRITE,   REQ_MODEM_STATION_WRITE};

class ModemWindow : public PanelSettingsWindow {
protected:
    // Leaves `edit` for the next control, as Tab does.
    static void Leave(QWidget* edit, QWidget* next) {
        edit->setFocus();
        next->setFocus(Qt::TabFocusReason);
    }
    // The values the engine still holds for sending; the secret tests read it to see that the PIN
    // and the PAP text were wiped.
    const COutgoingValues& Outgoing() { return rig.window->Engine().Outgoing(); }
};

// ---- "Ustawienia modemu"

TEST_F(ModemWindow, AnUnchangedSaveWritesBackWhatWasReadInFiftyFramesConfirmedByTheLast) {
    OnPanel([](sim::CVirtualPanel& p) {
        auto& s = p.State().settings;
        // The dialog shows only bit 5, and on save it writes 0x20 back, so bit 4 is lost.
        s.modemOptions = 0x30;  // bit 5 wins: "Modem"
        // Fifteen characters with a trailing space; the edit shows the first 14.
        s.modemNumber[1] = "12345678901234 ";
        // A 33-byte text with leading blanks; the dialog drops the blanks on reading and writes
        // the text left-aligned.
        s.modemText[0] = "  my.apn" + std::string(25, ' ');
        s.modemStation = "Hala" + std::string(11, ' ');
        s.modemIp = {10, 0, 200, 7};
        s.modemPort = 65535;
    });
    // From here on only the frames of this save are logged.
    ClearRequests();
    std::size_t stationFramesAtClose = 0;
    // The handlers are registered before OnCommand, because the dialog and the wait window run
    // modally inside that call.
    WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        EXPECT_TRUE(dialog.Button(1057)->isChecked());
        EXPECT_TRUE(dialog.Button(1060)->isChecked() == false && dialog.Button(1059)->isChecked() == false);
        EXPECT_TRUE(dialog.Button(1061)->isChecked());  // TCP
        EXPECT_TRUE(dialog.Button(1063)->isChecked());  // disconnecting
        // Not set in this test: the number comes from the virtual panel's own state.
        EXPECT_EQ(dialog.NumberEdit(0)->text(), "+48601234567");
        EXPECT_EQ(dialog.NumberEdit(1)->text(), "12345678901234") << "all 14 characters the panel reads back";
        EXPECT_EQ(dialog.NumberEdit(2)->text(), "");
        EXPECT_EQ(dialog.ApnEdit()->text(), "my.apn");
        EXPECT_EQ(dialog.StationEdit()->text(), "Hala");
        EXPECT_EQ(dialog.PortEdit()->text(), "65535");
        const char* ip[] = {"10", "0", "200", "7"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.IpEdit()->Field(i)->text(), ip[i]);
        // Once the panel's values have come, every input control is enabled; the silent-panel
        // check expects the opposite.
        for (QWidget* w : InputControls(dialog)) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        dialog.OkButton()->click();
    });
    WhenModal<CWaitDlg>([&](CWaitDlg& wait) {
        ASSERT_TRUE(WaitUntil([&] { return !wait.isVisible(); }));
        // Counted at the moment the wait window hides, so an early close would give fewer than 5.
        stationFramesAtClose = FramesOf({REQ_MODEM_STATION_WRITE}).size();
    });
    rig.window->OnCommand(ID_MODEM_OPTIONS);
    EXPECT_EQ(stationFramesAtClose, 5u) << "the wait window closes on the last station chunk";
    EXPECT_EQ(FramesOf(kModemOptionsWrites).size(), 50u);

    const auto& s = PanelHolds().settings;
    EXPECT_EQ(s.modemOptions, 0x20);
    // The edit holds 14 characters and the save pads them to 15 with a space, so repeated saves
    // leave the number as it was.
    EXPECT_EQ(s.modemNumber[1], "12345678901234 ") << "a second unchanged save would not blank the last digit";
    EXPECT_EQ(s.modemText[0], "my.apn" + std::string(27, ' '));
    EXPECT_EQ(s.modemStation, "Hala" + std::string(11, ' '));
    EXPECT_EQ(s.modemIp, (std::array<std::uint8_t, 4>{10, 0, 200, 7}));
    EXPECT_EQ(s.modemPort, 65535);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(ModemWindow, TheControlsWriteTheirBitsAndTextsAreCutToTheirFirstWord) {
    ClearRequests();
    EditAndSave<CModemSettingsDlg>(ID_MODEM_OPTIONS, [&](CModemSettingsDlg& dialog) {
        // Clicked only when unchecked, so each button ends up checked whatever the panel reported.
        for (int id : {1059, 1060}) {
            if (!dialog.Button(id)->isChecked()) dialog.Button(id)->click();
        }
        for (int id : {1056, 1062, 1064}) dialog.Button(id)->click();  // "Pamięć", UDP, continuous
        dialog.ApnEdit()->setText("my apn");
        // Leaving the edit cuts "my apn" to its first word.
        Leave(dialog.ApnEdit(), dialog.LoginEdit());
        EXPECT_EQ(dialog.ApnEdit()->text(), "my");
        dialog.LoginEdit()->setText(QString::fromUtf8("  użytkownik"));
        // Leading blanks go, and the Polish letter is kept in the edit.
        Leave(dialog.LoginEdit(), dialog.ApnEdit());
        EXPECT_EQ(dialog.LoginEdit()->text(), QString::fromUtf8("użytkownik"));
        // Typed beyond their limits, they keep no more than the panel reads back.
        dialog.StationEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog.StationEdit(), QString(20, QLatin1Char('x')));
        EXPECT_EQ(dialog.StationEdit()->text().size(), 14) << "no more than the panel reads back";
        dialog.ApnEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog.ApnEdit(), QString(40, QLatin1Char('a')));
        EXPECT_EQ(dialog.ApnEdit()->text().size(), 32);
        // Nine digits; the panel stores them padded with spaces to 15.
        dialog.NumberEdit(3)->setText("600700800");
        // "." moves on to the next field of the address.
        dialog.IpEdit()->Field(0)->setFocus();
        dialog.IpEdit()->Field(0)->selectAll();
        // Each key goes to whatever widget has the focus, so the fields that the dots move to
        // receive the digits that follow.
        for (const char ch : std::string("172.16.0.1")) QTest::keyClick(QApplication::focusWidget(), ch);
        dialog.PortEdit()->setText("1");
    });
    const auto& s = PanelHolds().settings;
    // The option word must be exactly 0xD3, with no other bit set.
    EXPECT_EQ(s.modemOptions, 0x10 | 0x01 | 0x02 | 0x40 | 0x80);
    // 32 characters plus one pad space fill the 33-byte text field.
    EXPECT_EQ(s.modemText[0], std::string(32, 'a') + " ");
    // The non-ASCII letter takes one byte on the panel, so 10 bytes plus 23 spaces give 33.
    EXPECT_EQ(s.modemText[1],
              "u\xBF"
              "ytkownik" +
                  std::string(23, ' '))
        << "Windows-1250 on the panel";
    // Fourteen characters plus one pad space make the 15-byte station name.
    EXPECT_EQ(s.modemStation, std::string(14, 'x') + " ");
    EXPECT_EQ(s.modemNumber[3], "600700800      ");
    EXPECT_EQ(s.modemIp, (std::array<std::uint8_t, 4>{172, 16, 0, 1}));
    EXPECT_EQ(s.modemPort, 1);
}

TEST_F(ModemWindow, OkRefusesWhatThePanelCannotHoldAndKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        int control;
        const char* text;
        QString message;
    };
    // Each case puts text the panel cannot hold into one control and gives the message expected
    // for it.
    const Case cases[] = {
        {"port above 65535", kModemPortEditId, "65536", Tr(IDS_PORT_RANGE)},
        {"a character outside Windows-1250", kModemStationEditId, "Hala\xE2\x82\xBD",  // the rouble sign
         TrArg(IDS_CHARACTER_NOT_IN_CODE_PAGE, QString::fromUtf8("\xE2\x82\xBD"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRequests();
        rig.messages.shown.clear();
        WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
            ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
            // Each control's object name is its control id in decimal.
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(c.control));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(c.text));
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(rig.messages.shown.size(), 1u);
            EXPECT_EQ(rig.messages.shown[0].text, c.message);
            // The focus goes back to the control that was refused.
            EXPECT_EQ(QApplication::focusWidget(), edit);
            // Closes the dialog so that OnCommand returns.
            dialog.reject();
        });
        rig.window->OnCommand(ID_MODEM_OPTIONS);
        // A refused OK starts no write.
        EXPECT_FALSE(Heard(REQ_MODEM_OPTIONS_WRITE));
    }
}

// With the support switched off the panel declines the reads; the dialog
// says so with the information icon.
TEST_F(ModemWindow, SupportSwitchedOffIsNamedWhenTheReadWaitEnds) {
    struct Case {
        const char* name;
        int command;
        // A pointer to the panel flag, so both cases switch their own support off and back on.
        bool sim::PanelState::*support;
        int readWaitMs;
        int message;
    };
    const Case cases[] = {
        {"modem", ID_MODEM_OPTIONS, &sim::PanelState::modemEnabled, 4000, IDS_MODEM_NOT_ENABLED},
        {"printer", ID_PRINT_OPTIONS, &sim::PanelState::printerEnabled, 7000, IDS_PRINTER_NOT_ENABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnPanel([&](sim::CVirtualPanel& p) { p.State().*c.support = false; });
        rig.messages.shown.clear();
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            // The declined reply reports the support off.
            ASSERT_TRUE(WaitUntil(
                [&] { return rig.window->Panel().m_modemEnabled == 0 || rig.window->Panel().m_printerEnabled == 0; }));
            EXPECT_FALSE(dialog.OkButton()->isEnabled());
            // Uses the dialog's own timers, so the read wait ends without real time passing.
            rig.lastDialogTimers->Advance(c.readWaitMs);
        });
        rig.window->OnCommand(c.command);
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(c.message));
        // Information here, where a silent panel gives a Warning.
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Information);
        // Switched back on so that the next case and later tests find the support enabled.
        OnPanel([&](sim::CVirtualPanel& p) { p.State().*c.support = true; });
    }
}

// ---- "Ustawienia progów alarmowych modemu"

TEST_F(ModemWindow, TheAlarmTableIsReadTidiedWhenLeftAndWrittenWithItsRepeatTime) {
    OnPanel([](sim::CVirtualPanel& p) {
        auto& s = p.State().settings;
        s.modemAlarm = {-50, 300, -10, 900, 10, 20, 5000, 12000, 1, 2, 3, 4};
        s.modemAlarmFlags = 0x81;
        // In tens of minutes: 155 is 25 h 50 min, and the hours are capped at 24 while the 50
        // minutes stay.
        s.modemRepeat = 155;  // beyond 24 h 50 min: shown as 24 h
    });
    ClearRequests();
    EditAndSave<CModemAlarmDlg>(ID_MODEM_ALARMS, [&](CModemAlarmDlg& dialog) {
        const char* shown[] = {"-5.0",  "30.0",   "-1.0", "90.0", "1.0", "2.0",
                               "500.0", "1200.0", "0.1",  "0.2",  "0.3", "0.4"};
        // Each stored value is shown divided by ten with one decimal: -50 becomes "-5.0".
        for (int i = 0; i < kModemAlarmEntryCount; ++i) EXPECT_EQ(dialog.EntryEdit(i)->text(), shown[i]) << i;
        // Flag bit i checks box i: 0x81 sets boxes 0 and 7.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog.SignalledBox(i)->isChecked(), i == 0 || i == 7) << i;
        EXPECT_EQ(dialog.HoursEdit()->text(), "24");
        EXPECT_EQ(dialog.MinutesEdit()->text(), "50");

        QWidget* next = dialog.SignalledBox(0);
        struct Left {
            QLineEdit* edit;
            const char* typed;
            const char* shown;
        };
        // In these cases the hysteresis entries are capped at 100.0 and 99.9, and the pressure is
        // raised to 500.0. The minutes become whole tens between 10 and 50: 5 rises to 10, 27
        // falls to 20 and 75 falls to 50. The hours are capped at 24.
        const Left left[] = {
            {dialog.EntryEdit(8), "100.5", "100.0"},  // temperature hysteresis
            {dialog.EntryEdit(10), "100.5", "99.9"},  // humidity hysteresis
            {dialog.EntryEdit(6), "300", "500.0"},    // pressure
            {dialog.MinutesEdit(), "5", "10"},       {dialog.MinutesEdit(), "75", "50"},
            {dialog.MinutesEdit(), "27", "20"},      {dialog.HoursEdit(), "30", "24"},
        };
        for (const Left& l : left) {
            l.edit->setText(l.typed);
            Leave(l.edit, next);
            EXPECT_EQ(l.edit->text(), l.shown) << l.typed;
        }
        dialog.HoursEdit()->setText("3");
        dialog.MinutesEdit()->setText("40");
        // Not left: OK clamps it all the same.
        dialog.EntryEdit(0)->setText("-250");
        dialog.SignalledBox(7)->click();
        dialog.SignalledBox(2)->click();
    });
    const auto& s = PanelHolds().settings;
    // Stored at ten times the shown value: 100.0 becomes 1000, 99.9 becomes 999, and the -250
    // entered is clamped to -2000 on OK.
    EXPECT_EQ(s.modemAlarm, (std::array<std::int32_t, 12>{-2000, 300, -10, 900, 10, 20, 5000, 12000, 1000, 2, 999, 4}));
    // Box 7 is cleared and box 2 set, so 0x81 becomes 0x01 | 0x04.
    EXPECT_EQ(s.modemAlarmFlags, 0x05);
    // 3 × 6 + 4 = 22 tens of minutes.
    EXPECT_EQ(s.modemRepeat, 22);  // 3 h 40 min
    EXPECT_TRUE(rig.messages.shown.empty());
}

// ---- "Numer PIN karty SIM" and "Zmiana hasła PAP"

TEST_F(ModemWindow, ThePinIsFourDigitsAskedForAndForgottenAfterTheWrite) {
    ClearRequests();
    // Starts true, so a wait window that never appeared fails the check.
    bool heldDuringTheWrite = true;
    WhenModal<CPinDlg>([&](CPinDlg& dialog) {
        EXPECT_EQ(dialog.PinEdit()->echoMode(), QLineEdit::Password);
        // The PIN dialog waits for no panel values, so OK is enabled at once.
        EXPECT_TRUE(dialog.OkButton()->isEnabled()) << "nothing to read";
        dialog.PinEdit()->setText("123");
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_PIN_FOUR_DIGITS));
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(dialog.PinEdit()->text(), "123") << "kept for the user to correct";

        // Queued answer for the confirmation that the next OK raises.
        rig.messages.answers.push_back(MessageAnswer::No);
        dialog.PinEdit()->setText("0042");
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog open";
        ASSERT_EQ(rig.messages.shown.size(), 2u);
        EXPECT_EQ(rig.messages.shown[1].text, Tr(IDS_CONFIRM_PIN));
        EXPECT_EQ(rig.messages.shown[1].icon, MessageIcon::Warning);
        dialog.OkButton()->click();  // Yes
        // Checked while the wait window is up, that is, after the engine has taken the PIN.
        WhenModal<CWaitDlg>(
            [&](CWaitDlg&) { heldDuringTheWrite = dialog.HoldsSecret() || !dialog.PinEdit()->text().isEmpty(); });
    });
    rig.window->OnCommand(ID_MODEM_PIN);
    EXPECT_FALSE(heldDuringTheWrite) << "the dialog and its edit let the PIN go once the engine has it";
    // "0042" is written as the number 42.
    EXPECT_EQ(PanelHolds().settings.pin, 42);
    EXPECT_EQ(FramesOf({REQ_PIN_WRITE}).size(), 1u);
    // The engine's copy is zeroed after the write.
    EXPECT_EQ(Outgoing().m_outPin, 0);
    // The four-digit notice, the confirmation question and one more message after the write.
    EXPECT_EQ(rig.messages.shown.size(), 3u);
}

TEST_F(ModemWindow, ThePapPasswordIsElevenChunksAndForgottenAfterTheWrite) {
    ClearRequests();
    bool heldDuringTheWrite = true;
    WhenModal<CPAPDlg>([&](CPAPDlg& dialog) {
        EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
        // Eleven characters, one of them a Polish letter.
        dialog.PasswordEdit()->setText(QString::fromUtf8("tajne hasło"));
        dialog.OkButton()->click();
        WhenModal<CWaitDlg>(
            [&](CWaitDlg&) { heldDuringTheWrite = dialog.HoldsSecret() || !dialog.PasswordEdit()->text().isEmpty(); });
    });
    rig.window->OnCommand(ID_MODEM_PAP);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_CONFIRM_PAP));
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(heldDuringTheWrite);
    // The letter takes one byte, so 11 bytes plus 22 spaces fill the 33-byte text.
    EXPECT_EQ(PanelHolds().settings.modemText[2], "tajne has\xB3o" + std::string(22, ' '));
    EXPECT_EQ(FramesOf({REQ_MODEM_TEXT_WRITE}).size(), 11u);
    EXPECT_TRUE(Outgoing().m_outModemText[2].empty()) << "wiped when the last chunk was answered";
}

// With the modem support off the panel declines the write: the message says
// so, with a warning after the PIN and the information icon after the PAP.
TEST_F(ModemWindow, AWriteDeclinedWithTheModemOffSaysSoAndLeavesNoSecret) {
    struct Case {
        const char* name;
        int command;
        int confirmMs;
        MessageIcon icon;
    };
    const Case cases[] = {{"PIN", ID_MODEM_PIN, 6000, MessageIcon::Warning},
                          {"PAP", ID_MODEM_PAP, 9000, MessageIcon::Information}};
    // Switched off once, for both cases.
    OnPanel([](sim::CVirtualPanel& p) { p.State().modemEnabled = false; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.messages.shown.clear();
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            // Four digits are accepted both as a PIN and as a PAP password.
            dialog.findChild<QLineEdit*>()->setText("1234");
            dialog.OkButton()->click();
        });
        WhenModal<CWaitDlg>([&](CWaitDlg&) {
            // Waits for the declined write to reach the panel object before the confirmation time
            // is run out on the main timers.
            EXPECT_TRUE(WaitUntil([&] { return rig.window->Panel().m_modemEnabled == 0; }));
            rig.timers.Advance(c.confirmMs);
        });
        rig.window->OnCommand(c.command);
        // The failure can show only after the timer handling has returned, so it is waited for.
        ASSERT_TRUE(WaitUntil([&] { return rig.messages.shown.size() >= 2; }));
        ASSERT_EQ(rig.messages.shown.size(), 2u);  // the question, then the failure
        EXPECT_EQ(rig.messages.shown[1].text, Tr(IDS_MODEM_NOT_ENABLED_NOT_WRITTEN));
        EXPECT_EQ(rig.messages.shown[1].icon, c.icon);
        // Neither secret is left in the engine after the failure.
        EXPECT_TRUE(WaitUntil([&] { return Outgoing().m_outPin == 0 && Outgoing().m_outModemText[2].empty(); }));
    }
}

}  // namespace
}  // namespace koral::test
