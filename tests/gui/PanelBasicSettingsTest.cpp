// The panel information, clock, auto-off and default pressure dialogs
// against the virtual panel: what the read shows, what OK leaves in the
// panel, the frames it sends, and how a malformed number is refused.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QTimeEdit>

#include "PanelSettingsRig.h"
#include "settings/ClockSettings.h"
#include "settings/ui/InfoDlg.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/PressDefaultDlg.h"
#include "settings/ui/TimeDlg.h"
#include "settings/ui/TurnOffDlg.h"

namespace koral::test {
namespace {

// Builds a SystemTime from the date part Date gives and the given hour, minute and second.
SystemTime At(int year, int month, int day, int hour, int minute, int second) {
    SystemTime t = Date(year, month, day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

// What the clock dialog's controls show, as a date-time.
SystemTime Shown(const CTimeDlg& dialog) {
    // Reads the calendar's selected date and the time picker's time, the two places the clock
    // dialog shows its value.
    const QDate d = dialog.Calendar()->selectedDate();
    const QTime t = dialog.TimePicker()->time();
    return At(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Two times count as equal when ClockFieldsDiffer finds no difference between them.
bool SameSecond(const SystemTime& a, const SystemTime& b) { return !ClockFieldsDiffer(a, b); }

// One row per basic command for the shared exchange tests. DateTime has zeros where the others
// name a read request, matching the clock dialog's lack of a read.
const SettingsCommandCase kBasicCommands[] = {
    {"PanelInfo", ID_PANEL_INFO, REQ_MEMORY_INFO, 2000, 104, 0, 0, 0},
    {"DateTime", ID_DATE_TIME, 0, 0, 0, REQ_CLOCK_WRITE, 6000, 119},
    {"AutoOff", ID_AUTO_OFF, REQ_AUTOOFF_READ, 4000, 143, REQ_AUTOOFF_WRITE, 6000, 113},
    {"DefaultPressure", ID_DEFAULT_PRESSURE, REQ_DEFPRESSURE_READ, 4000, 133, REQ_DEFPRESSURE_WRITE, 6000, 144},
};

// The exchange tests of every settings command; each dialog group adds its rows.
TEST_P(SettingsCommandExchange, ASilentPanelEndsTheDialogWithItsMessage) { SilentPanelEndsTheDialog(); }
// Both tests are parameterised on SettingsCommandExchange and run once for each row of every table
// instantiated against it.
TEST_P(SettingsCommandExchange, AnUnconfirmedWriteIsReported) { UnconfirmedWriteIsReported(); }
INSTANTIATE_TEST_SUITE_P(Basic, SettingsCommandExchange, testing::ValuesIn(kBasicCommands), CaseName);

// ---- "Informacje o panelu"

TEST_F(PanelSettingsWindow, InformationShowsThePanelAndItsProbe) {
    // The firmware version is changed in the panel, and the test then waits until the window's
    // polled copy shows 206, so the information dialog reads the new value.
    OnPanel([](sim::CVirtualPanel& p) { p.State().firmwareVersion = 206; });
    ASSERT_TRUE(WaitUntil([&] { return rig.window->Panel().m_firmwareVersion == 206; }));
    bool closeBeforeRead = false;
    QString panelText;
    QString probeText;
    WhenModal<CInfoDlg>([&](CInfoDlg& dialog) {
        // Sampled before the read completes: a dialog that writes nothing offers Close from the
        // start.
        closeBeforeRead = dialog.CloseButton()->isVisible() && dialog.CloseButton()->isEnabled();
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        panelText = dialog.PanelText()->text();
        probeText = dialog.ProbeText()->text();
        dialog.CloseButton()->click();
    });
    rig.window->OnCommand(ID_PANEL_INFO);
    EXPECT_TRUE(closeBeforeRead) << "a window that writes nothing can always be closed";
    // Firmware 206 is shown as "2.06".
    EXPECT_TRUE(panelText.contains(QStringLiteral("oprogramowania: 2.06\n"))) << panelText.toStdString();
    EXPECT_TRUE(panelText.contains(QStringLiteral("numer seryjny: 4321"))) << panelText.toStdString();
    // 206 lies above the 1.24 the message names, so the modem line appears.
    EXPECT_TRUE(panelText.contains(Tr(IDS_INFO_MODEM))) << "modem support from firmware 1.24 on";
    EXPECT_TRUE(probeText.startsWith(QStringLiteral("Sonda Aster\nnumer seryjny: 1201\n"))) << probeText.toStdString();
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(PanelSettingsWindow, InformationThatComesAfterTheDialogClosedChangesNothing) {
    // Every answer comes 300 ms late, and advancing the dialog's timers by 2000 ms ends the dialog
    // on its read timeout before any answer arrives.
    OnPanel([](sim::CVirtualPanel& p) { p.Faults().answerDelayMs = 300; });
    ClearRequests();
    WhenModal<CInfoDlg>([&](CInfoDlg&) { rig.lastDialogTimers->Advance(2000); });
    rig.window->OnCommand(ID_PANEL_INFO);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_CANNOT_READ_SETTINGS_INFO));
    // The panel answers the whole sequence late, and the polling goes on.
    const auto answeredLate = [&] {
        const std::vector<int> heard = Requests();
        const auto info = std::find(heard.begin(), heard.end(), REQ_MEMORY_INFO);
        return info != heard.end() && std::find(info, heard.end(), REQ_PANEL_IDENT) != heard.end();
    };
    ASSERT_TRUE(WaitUntil(answeredLate));
    // The late answers neither add a message nor reopen or leave open any dialog.
    EXPECT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.window->SettingsCommands().OpenDialog(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- "Data i czas"

TEST_F(PanelSettingsWindow, TheClockFollowsThePanelThenTheComputerAndOkWritesWhatItShows) {
    // rig.now is the computer's clock as the dialog sees it.
    rig.now = At(2024, 3, 15, 12, 34, 56);
    ClearRequests();
    EditAndSaveWithoutRead<CTimeDlg>(ID_DATE_TIME, [&](CTimeDlg& dialog) {
        EXPECT_EQ(dialog.Follow(), ClockFollow::Panel);
        EXPECT_TRUE(dialog.OkButton()->isEnabled()) << "the clock needs no read";
        // A 100 ms tick refreshes the shown time from the panel's clock.
        rig.lastDialogTimers->Advance(100);
        EXPECT_TRUE(SameSecond(Shown(dialog), rig.window->Panel().m_panelTime));

        dialog.ComputerTimeButton()->click();
        EXPECT_EQ(dialog.Follow(), ClockFollow::Computer);
        EXPECT_TRUE(SameSecond(Shown(dialog), rig.now));
        // One second later on the computer; the next tick shows it, because the dialog now follows
        // the computer.
        rig.now = At(2024, 3, 15, 12, 34, 57);
        rig.lastDialogTimers->Advance(100);
        EXPECT_TRUE(SameSecond(Shown(dialog), rig.now)) << "the computer's clock is followed";
    });
    // Seconds from 2000-01-01 00:00:00: 8840 days to 15 March 2024 give 763776000, plus 45297 for
    // 12:34:57, which is 763821297.
    constexpr std::uint32_t kSeconds = 763821297;  // 2024-03-15 12:34:57
    COutgoingValues out;
    out.m_outClockSeconds = kSeconds;
    // Exactly one clock write frame, carrying those seconds.
    EXPECT_EQ(FramesOf({REQ_CLOCK_WRITE}), std::vector<std::string>{ExpectedFrame(REQ_CLOCK_WRITE, out)});
    EXPECT_EQ(PanelHolds().clockSeconds, kSeconds);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(PanelSettingsWindow, ADateOrTimeTheUserPicksStopsTheFollowing) {
    EditAndSaveWithoutRead<CTimeDlg>(ID_DATE_TIME, [&](CTimeDlg& dialog) {
        // Picking a date by itself sets the following to None.
        dialog.Calendar()->setSelectedDate(QDate(2030, 1, 2));
        EXPECT_EQ(dialog.Follow(), ClockFollow::None) << "a calendar pick stops the following";
        dialog.TimePicker()->setTime(QTime(8, 9, 10));
        // Five seconds of ticks leave a picked date and time unchanged.
        rig.lastDialogTimers->Advance(5000);
        EXPECT_TRUE(SameSecond(Shown(dialog), At(2030, 1, 2, 8, 9, 10)));
    });
    EXPECT_EQ(PanelHolds().clockSeconds, ClockSecondsOf(At(2030, 1, 2, 8, 9, 10)));

    // The time picker alone stops it as well.
    EditAndSaveWithoutRead<CTimeDlg>(ID_DATE_TIME, [&](CTimeDlg& dialog) {
        dialog.TimePicker()->setTime(QTime(1, 2, 3));
        EXPECT_EQ(dialog.Follow(), ClockFollow::None);
        // The date is recorded so the check after the ticks shows that it did not move either.
        const QDate date = dialog.Calendar()->selectedDate();
        rig.lastDialogTimers->Advance(5000);
        EXPECT_EQ(dialog.Calendar()->selectedDate(), date);
        EXPECT_EQ(dialog.TimePicker()->time(), QTime(1, 2, 3));
    });
}

// The panel's clock counts seconds from 2000-01-01 in 32 bits. 0xFFFFFFFF = 49710 days + 23295 s,
// which is 2136-02-06 06:28:15. One second more is 2^32 and would wrap to 2000.
TEST_F(PanelSettingsWindow, TheCalendarEndsAtThePanelClocksLastSecond) {
    EditAndSaveWithoutRead<CTimeDlg>(ID_DATE_TIME, [&](CTimeDlg& dialog) {
        EXPECT_EQ(dialog.Calendar()->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(dialog.Calendar()->maximumDate(), QDate(2136, 2, 6));
        dialog.Calendar()->setSelectedDate(QDate(2136, 2, 6));
        dialog.TimePicker()->setTime(QTime(6, 28, 16));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << "one second too far would wrap to 2000";
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_CLOCK_BEYOND_PANEL));
        // 06:28:15 is the last second the panel can hold, so this time OK writes it.
        dialog.TimePicker()->setTime(QTime(6, 28, 15));
    });
    EXPECT_EQ(PanelHolds().clockSeconds, 0xFFFFFFFFLL);
    EXPECT_EQ(rig.messages.shown.size(), 1u);
}

TEST(PanelClockWithoutLink, TheDialogStartsFromTheComputersTime) {
    WindowRig rig;
    // COM 5 fails to open, so the window has no link and its copy of the panel's clock stays
    // empty, with year 0.
    rig.failingComNumbers = {5};
    rig.now = At(2025, 7, 1, 9, 30, 0);
    rig.Start();
    ASSERT_EQ(rig.window->Panel().m_panelTime.wYear, 0);
    WhenModal<CTimeDlg>([&](CTimeDlg& dialog) {
        // With no panel time to show, the dialog starts by following the computer's clock.
        EXPECT_EQ(dialog.Follow(), ClockFollow::Computer);
        EXPECT_TRUE(SameSecond(Shown(dialog), rig.now));
        rig.now = At(2025, 7, 1, 9, 30, 1);
        rig.lastDialogTimers->Advance(100);
        EXPECT_TRUE(SameSecond(Shown(dialog), rig.now));
        dialog.reject();
    });
    rig.window->OnCommand(ID_DATE_TIME);
}

// ---- "Czas autowyłączania"

TEST_F(PanelSettingsWindow, AutoOffShowsThePanelsTimeAndWritesWholeFiveSecondUnits) {
    struct Case {
        QTime picked;
        int units;
    };
    // The panel counts auto-off in 5-second units, rounded to the nearest: 3 s gives 1, 7 s gives
    // 1, 20:55 = 1255 s gives 251, and 5:00 = 300 s gives 60.
    const Case cases[] = {
        {QTime(0, 0, 3), 1}, {QTime(0, 0, 7), 1}, {QTime(0, 0, 0), 0}, {QTime(0, 20, 55), 251}, {QTime(0, 5, 0), 60},
    };
    OnPanel([](sim::CVirtualPanel& p) { p.State().settings.autoOff = 60; });
    // The panel starts at 60 units. Each case's result is then what the next read shows, so every
    // pass also checks the previous write.
    int shownUnits = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toString().toStdString());
        ClearRequests();
        EditAndSave<CTurnOffDlg>(ID_AUTO_OFF, [&](CTurnOffDlg& dialog) {
            EXPECT_TRUE(dialog.TimePicker()->isEnabled());
            EXPECT_EQ(dialog.TimePicker()->time(), QTime(0, 0, 0).addSecs(shownUnits * 5));
            // The maximum is 251 units * 5 s = 1255 s.
            EXPECT_EQ(dialog.TimePicker()->maximumTime(), QTime(0, 20, 55));
            dialog.TimePicker()->setTime(c.picked);
        });
        EXPECT_EQ(PanelHolds().settings.autoOff, c.units);
        COutgoingValues out;
        out.m_outAutoOff = static_cast<std::uint8_t>(c.units);
        EXPECT_EQ(FramesOf({REQ_AUTOOFF_WRITE}), std::vector<std::string>{ExpectedFrame(REQ_AUTOOFF_WRITE, out)});
        shownUnits = c.units;
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

// ---- "Ciśnienie domyślne"

TEST_F(PanelSettingsWindow, DefaultPressureIsWrittenInWholeStepsOfTwoHectopascals) {
    struct Case {
        const char* typed;
        int code;
    };
    // The code is (hPa - 690) / 2, truncated and limited to 0..255. 1013 gives 323/2 = 161, 689 is
    // raised to 690 and gives 0, and anything from 1200 upward gives 255.
    const Case cases[] = {{"1013", 161}, {"1200,9", 255}, {"689", 0}, {"1200.1", 255}, {"99999999999999999999", 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClearRequests();
        EditAndSave<CPressDefaultDlg>(ID_DEFAULT_PRESSURE, [&](CPressDefaultDlg& dialog) {
            dialog.PressureEdit()->setText(QString::fromUtf8(c.typed));
        });
        EXPECT_EQ(PanelHolds().settings.defPressureCode, c.code);
        COutgoingValues out;
        out.m_outDefPressure = static_cast<std::uint16_t>(c.code);
        EXPECT_EQ(FramesOf({REQ_DEFPRESSURE_WRITE}),
                  std::vector<std::string>{ExpectedFrame(REQ_DEFPRESSURE_WRITE, out)});
    }
    // The next read shows what the panel holds.
    WhenModal<CPressDefaultDlg>([&](CPressDefaultDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        // Code 255 reads back as 690 + 2*255 = 1200.
        EXPECT_EQ(dialog.PressureEdit()->text(), "1200");
        dialog.reject();
    });
    rig.window->OnCommand(ID_DEFAULT_PRESSURE);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(PanelSettingsWindow, LeavingThePressureBringsItIntoRangeAndTakesOnlyNumberCharacters) {
    WhenModal<CPressDefaultDlg>([&](CPressDefaultDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        SNumberEdit* edit = dialog.PressureEdit();
        // "1012" is 690 + 2*161 under the same mapping.
        EXPECT_EQ(edit->text(), "1012");
        edit->setFocus();
        edit->selectAll();
        // The edit drops letters and ';' as they are typed and keeps digits, separators and '-'.
        QTest::keyClicks(edit, "1a2b0x5;-");
        EXPECT_EQ(edit->text(), "1205-") << "only digits, separators and the minus get through";
        edit->setText("689");
        // Leaving the edit clamps it into 690..1200, giving 689 → 690 and 1300 → 1200.
        dialog.OkButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), "690");
        edit->setFocus();
        edit->setText("1300");
        dialog.OkButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), "1200");
        dialog.reject();
    });
    rig.window->OnCommand(ID_DEFAULT_PRESSURE);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(PanelSettingsWindow, AMalformedPressureIsSaidOnceAndNeverWritten) {
    OnPanel([](sim::CVirtualPanel& p) { p.State().settings.defPressureCode = 100; });
    ClearRequests();
    EditAndSave<CPressDefaultDlg>(ID_DEFAULT_PRESSURE, [&](CPressDefaultDlg& dialog) {
        SNumberEdit* edit = dialog.PressureEdit();
        edit->setFocus();
        // Two separators make the text malformed.
        edit->setText("12.3.4");
        // Leaving the edit says so once and leaves the text as typed.
        dialog.OkButton()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_INVALID_NUMBER));
        EXPECT_EQ(edit->text(), "12.3.4");

        // A click on OK moves the focus there and presses it: one message,
        // the dialog stays, the focus goes back to the number.
        edit->setFocus();
        edit->setText("5-");
        // The mouse click both takes the focus from the edit and presses OK. Between them they
        // must show exactly one more message.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(rig.messages.shown.size(), 2u);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), "5-");
        EXPECT_FALSE(Heard(REQ_DEFPRESSURE_WRITE));
        // 700 gives (700 - 690) / 2 = 5, the code the check after the dialog expects.
        edit->setText("700");
    });
    // The valid value on the final OK adds no message to the two already shown.
    EXPECT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(PanelHolds().settings.defPressureCode, 5);
}

}  // namespace
}  // namespace koral::test
