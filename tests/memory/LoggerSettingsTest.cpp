// The logger settings rules: the flags word both ways, the interval and the
// clamping of the interval edits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "memory/LoggerSettings.h"

namespace koral {
namespace {

using Range = TemperatureRange;
using Res = LoggerResolution;

// ------------------------------------------------------------ panel -> window

struct LoadCase {
    const char* name;
    int interval;
    int flags;
    int firmware;
    bool recording;
    IntervalParts parts;
    bool temp1, humidity, pressure, temp2, overwrite;
    Range range;
    Res resolution;
};

class LoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, PanelWordAndIntervalFillTheChoices) {
    const LoadCase& c = GetParam();
    const LoggerChoices got = LoggerChoicesFromPanel(c.interval, c.flags, c.firmware);
    EXPECT_EQ(got.recording, c.recording);
    EXPECT_EQ(got.days, c.parts.days);
    EXPECT_EQ(got.hours, c.parts.hours);
    EXPECT_EQ(got.minutes, c.parts.minutes);
    EXPECT_EQ(got.temp1, c.temp1);
    EXPECT_EQ(got.humidity, c.humidity);
    EXPECT_EQ(got.pressure, c.pressure);
    EXPECT_EQ(got.temp2, c.temp2);
    EXPECT_EQ(got.overwrite, c.overwrite);
    EXPECT_EQ(got.range, c.range);
    EXPECT_EQ(got.resolution, c.resolution);
}

INSTANTIATE_TEST_SUITE_P(
    Words, LoadTest,
    testing::Values(
        // Everything recorded, overwrite, 10 minutes (the virtual panel's default word).
        LoadCase{
            "Default", 10, 0x0021, 218, true, {0, 0, 10}, true, true, true, false, true, Range::Narrow, Res::Hundredth},
        // Negative bits 2-4: every channel off; not recording.
        LoadCase{"ChannelsOff",
                 0,
                 0x001C,
                 218,
                 false,
                 {0, 0, 0},
                 false,
                 false,
                 false,
                 false,
                 false,
                 Range::Narrow,
                 Res::Tenth},
        LoadCase{
            "WideRange", 1441, 0x0002, 218, true, {1, 0, 1}, true, true, true, false, false, Range::Wide, Res::Tenth},
        // Auto wins over the explicit bit beside it.
        LoadCase{"AutoResolutionWins",
                 60,
                 0x0041,
                 218,
                 true,
                 {0, 1, 0},
                 true,
                 true,
                 true,
                 false,
                 false,
                 Range::Narrow,
                 Res::Auto},
        LoadCase{
            "AutoRangeWins", 60, 0x0082, 218, true, {0, 1, 0}, true, true, true, false, false, Range::Auto, Res::Tenth},
        LoadCase{
            "Temp2FromV128", 5, 0x0100, 128, true, {0, 0, 5}, true, true, true, true, false, Range::Narrow, Res::Tenth},
        LoadCase{"Temp2IgnoredBelowV128",
                 5,
                 0x0100,
                 127,
                 true,
                 {0, 0, 5},
                 true,
                 true,
                 true,
                 false,
                 false,
                 Range::Narrow,
                 Res::Tenth},
        LoadCase{"LongestInterval",
                 64799,
                 0x0000,
                 218,
                 true,
                 {44, 23, 59},
                 true,
                 true,
                 true,
                 false,
                 false,
                 Range::Narrow,
                 Res::Tenth},
        // A faulty panel value above 64799 loads as the longest interval.
        LoadCase{"AboveLimitClamped",
                 65535,
                 0xFE00,
                 218,
                 true,
                 {44, 23, 59},
                 true,
                 true,
                 true,
                 false,
                 false,
                 Range::Narrow,
                 Res::Tenth}),
    [](const testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

// ------------------------------------------------------------ window -> panel

LoggerChoices AllRecorded() {
    LoggerChoices c;
    c.recording = true;
    c.minutes = 10;
    c.temp1 = c.humidity = c.pressure = true;
    return c;
}

struct WordCase {
    const char* name;
    void (*change)(LoggerChoices&);
    int firmware;
    std::uint16_t word;
};

class WordTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordTest, ChoicesBuildTheWord) {
    LoggerChoices c = AllRecorded();
    GetParam().change(c);
    EXPECT_EQ(LoggerFlagsWord(c, GetParam().firmware), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, WordTest,
    testing::Values(WordCase{"AllRecorded", [](LoggerChoices&) {}, 218, 0x0000},
                    WordCase{"NoTemp1", [](LoggerChoices& c) { c.temp1 = false; }, 218, 0x0004},
                    WordCase{"NoHumidity", [](LoggerChoices& c) { c.humidity = false; }, 218, 0x0008},
                    WordCase{"NoPressure", [](LoggerChoices& c) { c.pressure = false; }, 218, 0x0010},
                    WordCase{"Overwrite", [](LoggerChoices& c) { c.overwrite = true; }, 218, 0x0020},
                    WordCase{"Fine", [](LoggerChoices& c) { c.resolution = Res::Hundredth; }, 218, 0x0001},
                    WordCase{"AutoResolution", [](LoggerChoices& c) { c.resolution = Res::Auto; }, 218, 0x0040},
                    WordCase{"Wide", [](LoggerChoices& c) { c.range = Range::Wide; }, 218, 0x0002},
                    WordCase{"AutoRange", [](LoggerChoices& c) { c.range = Range::Auto; }, 218, 0x0080},
                    WordCase{"Temp2", [](LoggerChoices& c) { c.temp2 = true; }, 128, 0x0100},
                    WordCase{"Temp2NeverBelowV128", [](LoggerChoices& c) { c.temp2 = true; }, 127, 0x0000},
                    WordCase{"Everything",
                             [](LoggerChoices& c) {
                                 c.temp2 = c.overwrite = true;
                                 c.range = Range::Auto;
                                 c.resolution = Res::Auto;
                             },
                             218, 0x01E0}),
    [](const testing::TestParamInfo<WordCase>& p) { return std::string(p.param.name); });

TEST(LoggerFlagsTest, HighBitsOfThePanelWordAreNotWrittenBack) {
    const LoggerChoices c = LoggerChoicesFromPanel(10, 0xFE21, 218);
    EXPECT_EQ(LoggerFlagsWord(c, 218), 0x0021);
}

TEST(LoggerFlagsTest, EveryLowWordSurvivesTheRoundTrip) {
    // Except the explicit choice under an Auto bit, which the window cannot show.
    for (int word = 0; word < 0x200; ++word) {
        int expected = word;
        if (word & LOGGER_AUTO_RESOLUTION) expected &= ~LOGGER_FINE_RESOLUTION;
        if (word & LOGGER_AUTO_RANGE) expected &= ~LOGGER_WIDE_RANGE;
        EXPECT_EQ(LoggerFlagsWord(LoggerChoicesFromPanel(1, word, 218), 218), expected) << word;
    }
}

// ------------------------------------------------------------ interval

struct IntervalCase {
    const char* name;
    bool recording;
    IntervalParts parts;
    std::optional<int> written;
};

class IntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, IntervalToWrite) {
    LoggerChoices c = AllRecorded();
    c.recording = GetParam().recording;
    c.days = GetParam().parts.days;
    c.hours = GetParam().parts.hours;
    c.minutes = GetParam().parts.minutes;
    EXPECT_EQ(IntervalToWrite(c), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Intervals, IntervalTest,
                         testing::Values(IntervalCase{"ZeroRefused", true, {0, 0, 0}, std::nullopt},
                                         IntervalCase{"ZeroNotRecordingWritesZero", false, {0, 0, 0}, 0},
                                         IntervalCase{"NotRecordingIgnoresTheEdits", false, {3, 2, 1}, 0},
                                         IntervalCase{"OneMinute", true, {0, 0, 1}, 1},
                                         IntervalCase{"Mixed", true, {2, 3, 4}, 2 * 1440 + 3 * 60 + 4},
                                         IntervalCase{"Longest", true, {44, 23, 59}, 0xFD1F},
                                         IntervalCase{"AboveLongestRefused", true, {45, 0, 0}, std::nullopt},
                                         IntervalCase{"HugeDaysRefused", true, {2'000'000'000, 0, 0}, std::nullopt}),
                         [](const testing::TestParamInfo<IntervalCase>& p) { return std::string(p.param.name); });

TEST(IntervalSplitTest, SplitAndJoinAreInverse) {
    for (int m = 0; m <= kMaxIntervalTotal; m += 7) {
        const IntervalParts p = SplitInterval(m);
        EXPECT_LE(p.days, kMaxIntervalDays);
        EXPECT_LE(p.hours, kMaxIntervalHours);
        EXPECT_LE(p.minutes, kMaxIntervalMinutes);
        ASSERT_EQ(JoinInterval(p.days, p.hours, p.minutes), m);
    }
    EXPECT_EQ(SplitInterval(-5).days + SplitInterval(-5).hours + SplitInterval(-5).minutes, 0);
}

// ------------------------------------------------------------ edits

struct EditCase {
    const char* name;
    const char* text;
    int limit;
    int changeValue;
    std::optional<std::string> changeText;
    int focusValue;
    std::optional<std::string> focusText;
};

class EditTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditTest, ClampOnChangeAndOnFocusLoss) {
    const EditCase& c = GetParam();
    const EditClamp change = ClampIntervalEditOnChange(c.text, c.limit);
    EXPECT_EQ(change.value, c.changeValue);
    EXPECT_EQ(change.replacement, c.changeText);
    const EditClamp focus = ClampIntervalEditOnFocusLoss(c.text, c.limit);
    EXPECT_EQ(focus.value, c.focusValue);
    EXPECT_EQ(focus.replacement, c.focusText);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditTest,
                         testing::Values(EditCase{"InRange", "12", 23, 12, std::nullopt, 12, std::nullopt},
                                         EditCase{"AtLimit", "44", 44, 44, std::nullopt, 44, std::nullopt},
                                         EditCase{"FortyFiveDaysShowsFortyFour", "45", 44, 44, "44", 44, "44"},
                                         EditCase{"MinutesAboveLimit", "60", 59, 59, "59", 59, "59"},
                                         EditCase{"TooLongForAnInt", "99999999999999999999", 23, 23, "23", 23, "23"},
                                         EditCase{"EmptyStaysEmptyUntilFocusLeaves", "", 59, 0, std::nullopt, 0, "0"},
                                         EditCase{"Negative", "-3", 59, 0, "0", 0, "0"},
                                         EditCase{"ZeroStays", "0", 59, 0, std::nullopt, 0, std::nullopt},
                                         EditCase{"LeadingZeros", "007", 59, 7, std::nullopt, 7, std::nullopt}),
                         [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

TEST(DerivedChoicesTest, NeedTemperatureOneAndHumidity) {
    EXPECT_TRUE(DerivedChoicesEnabled(true, true));
    EXPECT_FALSE(DerivedChoicesEnabled(false, true));
    EXPECT_FALSE(DerivedChoicesEnabled(true, false));
    EXPECT_FALSE(DerivedChoicesEnabled(false, false));
}

}  // namespace
}  // namespace koral
