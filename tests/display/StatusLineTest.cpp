// The status line texts in order, the calibration reminder, the clock field
// and the commands enabled by firmware version.
#include <gtest/gtest.h>

#include "PanelSetups.h"
#include "common/DateTime.h"
#include "display/StatusLine.h"

namespace koral {
namespace {

using test::Apply;
using test::AsterWithBarometer;
using test::DateTime;

// The baseline gives "Pomiar OK. " and nothing else: the Aster was calibrated in March 2023, which
// is within 12 months of the June 2023 date used here, the link is up, and every row shows a
// value.
class StatusLineTest : public testing::Test {
protected:
    StatusLineTest() {
        Apply(AsterWithBarometer(), panel);
        panel.m_asterCalYear = 2023;
        panel.m_asterCalMonth = 3;
        in.panel = &panel;
        in.linkUp = true;
        in.year = 2023;
        in.month = 6;
        in.rowShowsValue.fill(true);
    }
    CKoralDecoder panel;
    StatusInputs in;
};

// The leading text is chosen in this order: settle running, then a lost link, then a measurement
// error, then OK. The third check shows a measurement error while the link is up; once the link
// drops, the lost-link text wins even though the measurement error is still set.
TEST_F(StatusLineTest, ConnectionStateComesFirst) {
    EXPECT_EQ(ComposeStatusLine(in), "Pomiar OK. ");
    in.settleRunning = true;
    EXPECT_EQ(ComposeStatusLine(in), "Łączność została nawiązana. Trwa odczyt ustawień. ");
    in.settleRunning = false;
    panel.m_measureError = 1;
    EXPECT_EQ(ComposeStatusLine(in), "Błąd w trakcie odczytu pomiarów. ");
    in.linkUp = false;
    EXPECT_EQ(ComposeStatusLine(in), "Brak komunikacji z panelem. ");
    in.settleRunning = true;  // the settle text wins over a lost link
    EXPECT_EQ(ComposeStatusLine(in), "Łączność została nawiązana. Trwa odczyt ustawień. ");
}

// An empty probe setup replaces the OK text even though the link is up.
TEST_F(StatusLineTest, NoMeasurementsWithoutAnyProbe) {
    Apply(test::ProbeSetup{}, panel);
    EXPECT_EQ(ComposeStatusLine(in), "Brak pomiarów. Brak sondy. ");
}

// Every error flag is set at once to pin their fixed order; each text ends with ". ". The interval
// 3725 s is 1 h 2 min 5 s, written as 01:02:05.
TEST_F(StatusLineTest, EveryErrorTextInItsOrder) {
    panel.m_asterCalError = 1;
    panel.m_boreaAbsent = 0;
    panel.m_boreaCalError = 1;
    panel.m_dpError = panel.m_wbError = panel.m_temp1Error = panel.m_temp2Error = 1;
    panel.m_pressureError = panel.m_rhError = 1;
    in.recordingInterval = 3725;
    EXPECT_EQ(ComposeStatusLine(in),
              "Pomiar OK. "
              "Błąd kalibracji sondy Aster. "
              "Błąd kalibracji sondy Borea. "
              "Błąd wartości punktu rosy. "
              "Błąd wartości wilgotności bezwzględnej. "
              "Błąd wartości temperatury 1. "
              "Błąd wartości temperatury 2. "
              "Błąd wartości ciśnienia. "
              "Błąd wartości wilgotności względnej. "
              "Rejestracja do pliku co 01:02:05. ");
}

// rowShowsValue is indexed by IndexOf(quantity). The dew-point and pressure errors are raised but
// their rows show no value, so only the temperature 1 error is reported.
TEST_F(StatusLineTest, ValueErrorsOnlyForRowsShowingAValue) {
    panel.m_dpError = panel.m_temp1Error = panel.m_pressureError = 1;
    in.rowShowsValue[static_cast<std::size_t>(IndexOf(Quantity::DewPoint))] = false;
    in.rowShowsValue[static_cast<std::size_t>(IndexOf(Quantity::Pressure))] = false;
    EXPECT_EQ(ComposeStatusLine(in), "Pomiar OK. Błąd wartości temperatury 1. ");
}

// With the link down the error texts are dropped but the recording interval is still reported; 60
// s is written as 00:01:00.
TEST_F(StatusLineTest, ErrorsOnlyWithTheLinkUp) {
    panel.m_asterCalError = 1;
    panel.m_temp1Error = 1;
    in.linkUp = false;
    in.recordingInterval = 60;
    EXPECT_EQ(ComposeStatusLine(in), "Brak komunikacji z panelem. Rejestracja do pliku co 00:01:00. ");
    in.linkUp = true;
    in.settleRunning = true;  // during the settle period the link is up
    EXPECT_EQ(ComposeStatusLine(in),
              "Łączność została nawiązana. Trwa odczyt ustawień. Błąd kalibracji sondy Aster. "
              "Błąd wartości temperatury 1. Rejestracja do pliku co 00:01:00. ");
}

// 86399 s is one second short of a day: 23:59:59.
TEST_F(StatusLineTest, EnglishTexts) {
    in.language = UiLanguage::English;
    panel.m_temp1Error = 1;
    in.recordingInterval = 86399;
    EXPECT_EQ(ComposeStatusLine(in), "Measurement OK. Temperature 1 value error. Recording to file every 23:59:59. ");
}

// The Aster was calibrated in March 2023. March 2024 is exactly 12 months later and is not yet
// due; April 2024 is the 13th month and is due. The reminder has no trailing space.
TEST_F(StatusLineTest, CalibrationReminderFromTheThirteenthMonth) {
    struct Case {
        int year;
        int month;
        bool due;
    };
    const Case cases[] = {
        {2023, 3, false}, {2024, 2, false}, {2024, 3, false}, {2024, 4, true}, {2025, 1, true},
    };
    for (const Case& c : cases) {
        in.year = c.year;
        in.month = c.month;
        EXPECT_EQ(ComposeStatusLine(in),
                  c.due ? "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy)." : "Pomiar OK. ")
            << c.year << "-" << c.month;
    }
    // What follows the reminder (it ends without a space) stands apart.
    panel.m_asterCalError = 1;
    // When more texts follow the reminder, a space separates them from its closing parenthesis.
    in.recordingInterval = 60;
    EXPECT_EQ(ComposeStatusLine(in),
              "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy). "
              "Błąd kalibracji sondy Aster. Rejestracja do pliku co 00:01:00. ");
    panel.m_asterCalError = 0;
    EXPECT_EQ(ComposeStatusLine(in),
              "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy). "
              "Rejestracja do pliku co 00:01:00. ");
    // Clearing the optional interval leaves only the state text for the last check.
    in.recordingInterval.reset();
    // No reminder when the state is not "OK".
    panel.m_measureError = 1;
    // With the state not OK, the reminder is dropped along with everything else, although the date
    // still makes it due.
    EXPECT_EQ(ComposeStatusLine(in), "Błąd w trakcie odczytu pomiarów. ");
}

// The Borea calibration date (January 2020) is four years old, but it only counts once the Borea
// is present and the Aster is not. The Aster's March 2023 date is 10 months before January 2024,
// so while the Aster is present nothing is due.
TEST_F(StatusLineTest, CalibrationOfThePresentProbe) {
    panel.m_boreaCalYear = 2020;
    panel.m_boreaCalMonth = 1;
    in.year = 2024;
    in.month = 1;
    EXPECT_FALSE(CalibrationDue(panel, 2024, 1));  // the Aster probe counts while present
    panel.m_asterAbsent = 1;
    EXPECT_FALSE(CalibrationDue(panel, 2024, 1));  // no probe, no reminder
    panel.m_boreaAbsent = 0;
    EXPECT_TRUE(CalibrationDue(panel, 2024, 1));  // then the Borea probe counts
    // The reminder is the whole tail of the line, still without a trailing space.
    EXPECT_EQ(ComposeStatusLine(in), "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy).");
}

TEST(MenuEnabling, ByFirmwareVersion) {
    // Lists the command ids marked enabled, in the order the table gives them.
    auto enabled = [](int version) {
        std::vector<int> commands;
        for (const CommandState& s : MenuEnablingForVersion(version)) {
            if (s.enabled) commands.push_back(s.command);
        }
        return commands;
    };
    // Nothing is enabled below version 122. The sets grow at 122, 124, 128 and 130, and 125
    // enables the same set as 124.
    EXPECT_EQ(enabled(0), (std::vector<int>{}));
    EXPECT_EQ(enabled(121), (std::vector<int>{}));
    EXPECT_EQ(enabled(122), (std::vector<int>{32790, 32792}));
    EXPECT_EQ(enabled(124), (std::vector<int>{32790, 32792, 32784, 32786, 32791, 32793}));
    EXPECT_EQ(enabled(125), (std::vector<int>{32790, 32792, 32784, 32786, 32791, 32793}));
    EXPECT_EQ(enabled(128), (std::vector<int>{32790, 32792, 32784, 32786, 32791, 32793, 32794}));
    EXPECT_EQ(enabled(130), (std::vector<int>{32790, 32792, 32784, 32786, 32791, 32793, 32794, 32796}));
}

// In the "C" locale, %x gives mm/dd/yy and %X gives hh:mm:ss.
TEST(ClockField, ShortDateAndTimeOfTheLocale) {
    // The test runs in the "C" locale: "%x %X".
    const SystemTime t = DateTime(2024, 3, 18, 12, 34, 56);
    EXPECT_EQ(ClockFieldText(true, t), "03/18/24 12:34:56");
    EXPECT_EQ(ClockFieldText(true, DateTime(2000, 1, 1, 0, 0, 0)), "01/01/00 00:00:00");
    EXPECT_EQ(ClockFieldText(true, DateTime(2024, 2, 29, 23, 59, 59)), "02/29/24 23:59:59");
    // An empty text is expected when the first argument is false, and also for a zero SystemTime.
    EXPECT_EQ(ClockFieldText(false, t), "");
    EXPECT_EQ(ClockFieldText(true, SystemTime{}), "");
}

TEST(ClockField, DateThatIsNotACalendarDateLeavesTheFieldEmpty) {
    // Each time is out of calendar range in one field: month 13 or 0, 29 February of the non-leap
    // 2023, 31 April, day 0, hour 24, minute or second 60, and all fields at 65535.
    for (const SystemTime& t :
         {DateTime(2024, 13, 1, 0, 0, 0), DateTime(2024, 0, 1, 0, 0, 0), DateTime(2023, 2, 29, 0, 0, 0),
          DateTime(2024, 4, 31, 0, 0, 0), DateTime(2024, 1, 0, 0, 0, 0), DateTime(2024, 1, 1, 24, 0, 0),
          DateTime(2024, 1, 1, 0, 60, 0), DateTime(2024, 1, 1, 0, 0, 60),
          DateTime(65535, 65535, 65535, 65535, 65535, 65535)}) {
        EXPECT_EQ(ClockFieldText(true, t), "") << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    }
}

}  // namespace
}  // namespace koral
