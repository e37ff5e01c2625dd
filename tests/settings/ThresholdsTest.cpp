// Thresholds, their ranges and the two alarm dialogs' values.
#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "settings/AlarmSettings.h"
#include "settings/ModemAlarmSettings.h"
#include "settings/Thresholds.h"

namespace koral {
namespace {

TEST(Thresholds, TextOnLeaveIsBroughtIntoRange) {
    using K = ThresholdKind;
    struct Case {
        const char* typed;
        ThresholdKind kind;
        const char* shown;
    };
    const Case cases[] = {
        {"-250", K::Temperature, "-200.0"}, {"600", K::Temperature, "550.0"},  {"22,37", K::Temperature, "22.3"},
        {"100", K::Humidity, "99.9"},       {"-1", K::Humidity, "0.0"},        {"499.9", K::Pressure, "500.0"},
        {"1300", K::Pressure, "1200.0"},    {"100.5", K::Hysteresis, "100.0"}, {"100.5", K::HumidityHysteresis, "99.9"},
        {"-0,5", K::Temperature, "-0.5"},
    };
    for (const Case& c : cases) {
        const CChecked<std::string> text = ThresholdTextOnLeave(c.typed, c.kind, ".", 1081);
        ASSERT_TRUE(text.Ok()) << c.typed;
        EXPECT_EQ(text.Value(), c.shown) << c.typed;
    }
    const CChecked<std::string> comma = ThresholdTextOnLeave("-250", K::Temperature, ",", 1081);
    EXPECT_EQ(comma.Value(), "-200,0");
}

TEST(Thresholds, AnEmptiedEditIsRefusedNotTakenAsZeroOrTheLimit) {
    for (ThresholdKind kind : {ThresholdKind::Temperature, ThresholdKind::Pressure}) {
        const CChecked<std::string> text = ThresholdTextOnLeave("", kind, ".", 1087);
        ASSERT_FALSE(text.Ok());
        EXPECT_EQ(text.Error().stringId, IDS_INVALID_NUMBER);
        EXPECT_EQ(text.Error().controlId, 1087);
        EXPECT_FALSE(ThresholdTenthsAtOk("", kind, 1087).Ok());
    }
}

TEST(Thresholds, MalformedTextIsRefusedWithItsEdit) {
    const CChecked<std::string> text = ThresholdTextOnLeave("5-", ThresholdKind::Temperature, ".", 1083);
    ASSERT_FALSE(text.Ok());
    EXPECT_EQ(text.Error().stringId, IDS_INVALID_NUMBER);
    EXPECT_EQ(text.Error().controlId, 1083);
    EXPECT_FALSE(ThresholdTenthsAtOk("1.2.", ThresholdKind::Pressure, 1087).Ok());
}

TEST(Thresholds, EveryTenthOfEveryRangeIsWrittenAsItself) {
    for (ThresholdKind kind : {ThresholdKind::Temperature, ThresholdKind::Humidity, ThresholdKind::Pressure,
                               ThresholdKind::Hysteresis, ThresholdKind::HumidityHysteresis}) {
        const CTenthsRange range = RangeOf(kind);
        for (int tenths = range.low; tenths <= range.high; ++tenths) {
            const std::string shown = TenthsText(tenths, ",");
            const CChecked<int> written = ThresholdTenthsAtOk(shown, kind, 0);
            ASSERT_TRUE(written.Ok()) << shown;
            ASSERT_EQ(written.Value(), tenths) << shown;
        }
        EXPECT_EQ(ThresholdTenthsAtOk(TenthsText(range.low - 1, "."), kind, 0).Value(), range.low);
        EXPECT_EQ(ThresholdTenthsAtOk(TenthsText(range.high + 1, "."), kind, 0).Value(), range.high);
    }
    EXPECT_EQ(TenthsText(-5, ","), "-0,5");
    EXPECT_EQ(TenthsText(-2000, "."), "-200.0");
}

TEST(AlarmDialog, PanelToControlsAndBack) {
    CKoralDecoder panel;
    panel.m_alarmLevel = {-100, 253, -2000, 5500, 0, 999, 5000, 12000};
    panel.m_alarmFlags = 0x1A5;
    panel.m_alarmDelay = 15;
    const CAlarmControls controls = AlarmControlsFromPanel(panel, ",");
    EXPECT_EQ(controls.thresholds[0], "-10,0");
    EXPECT_EQ(controls.thresholds[1], "25,3");
    EXPECT_EQ(controls.delay, "15");
    EXPECT_TRUE(controls.signalled[0]);
    EXPECT_FALSE(controls.signalled[1]);

    const CChecked<CAlarmResult> result = AlarmResultFromControls(controls);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().levels, panel.m_alarmLevel);
    EXPECT_EQ(result.Value().flags, 0xA5);  // bits 8-15 written as 0
    EXPECT_EQ(result.Value().delay, 15);

    COutgoingValues out;
    ApplyAlarmResult(result.Value(), out);
    EXPECT_EQ(out.m_outAlarmLevel, panel.m_alarmLevel);
    EXPECT_EQ(out.m_outAlarmFlags, 0xA5);
    EXPECT_EQ(out.m_outAlarmDelay, 15);
}

TEST(AlarmDialog, OkClampsAndRefusesTheFirstMalformedEntry) {
    CAlarmControls controls;
    controls.thresholds = {"-250", "22,3", "0", "0", "0", "0", "0", "499.9"};
    controls.delay = "120";
    const CChecked<CAlarmResult> result = AlarmResultFromControls(controls);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().levels[0], -2000);
    EXPECT_EQ(result.Value().levels[1], 223);
    EXPECT_EQ(result.Value().levels[2], 0);
    EXPECT_EQ(result.Value().levels[6], 5000);  // pressure: clamped
    EXPECT_EQ(result.Value().levels[7], 5000);
    EXPECT_EQ(result.Value().delay, 90);

    controls.delay = "";
    EXPECT_EQ(AlarmResultFromControls(controls).Error().controlId, kAlarmDelayEditId) << "an empty delay is no 0";
    controls.delay = "15";
    controls.thresholds[6] = "";
    EXPECT_EQ(AlarmResultFromControls(controls).Error().controlId, kThresholdEditIds[6]) << "nor a threshold";
    controls.thresholds[6] = "0";

    controls.thresholds[1] = "5-";
    controls.thresholds[4] = "1..";
    const CChecked<CAlarmResult> refused = AlarmResultFromControls(controls);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().controlId, kThresholdEditIds[4]);  // humidity is checked before temperature
    EXPECT_EQ(refused.Error().stringId, IDS_INVALID_NUMBER);

    controls.thresholds = {"0", "0", "0", "0", "0", "0", "0", "0"};
    controls.delay = "9x";
    EXPECT_EQ(AlarmResultFromControls(controls).Error().controlId, kAlarmDelayEditId);
    EXPECT_EQ(AlarmDelayTextOnLeave("120").Value(), "90");
    EXPECT_FALSE(AlarmDelayTextOnLeave("1-").Ok());
}

TEST(ModemRepeat, MinutesHoursAndTheStoredValue) {
    struct Minutes {
        long long typed, kept;
    };
    const Minutes minutes[] = {{0, 0},   {1, 10},  {5, 10},  {9, 10},  {10, 10},
                               {27, 20}, {50, 50}, {59, 50}, {75, 50}, {-15, 0}};
    for (const Minutes& m : minutes) EXPECT_EQ(RepeatMinutesRule(m.typed), m.kept) << m.typed;
    EXPECT_EQ(RepeatHoursRule(30), 24);
    EXPECT_EQ(RepeatHoursRule(-2), 0);

    EXPECT_EQ(ModemRepeatOf(3, 40), 22);
    EXPECT_EQ(ModemRepeatOf(24, 50), 149);
    EXPECT_EQ(ModemRepeatOf(0, 5), 1);
    EXPECT_EQ(ModemRepeatOf(99, 99), 149);

    for (int v = 0; v < 150; ++v) EXPECT_EQ(ModemRepeatOf(RepeatHoursOf(v), RepeatMinutesOf(v)), v) << v;
    EXPECT_EQ(RepeatHoursOf(150), 24);
    EXPECT_EQ(RepeatMinutesOf(150), 0);
    EXPECT_EQ(RepeatHoursOf(155), 24);
    EXPECT_EQ(RepeatMinutesOf(155), 50);

    EXPECT_EQ(RepeatMinutesTextOnLeave("27").Value(), "20");
    EXPECT_EQ(RepeatHoursTextOnLeave("25").Value(), "24");
    EXPECT_EQ(RepeatHoursTextOnLeave("x").Error().controlId, kRepeatHoursEditId);
}

TEST(ModemAlarmDialog, PanelToControlsAndBack) {
    CKoralDecoder panel;
    panel.m_modemAlarm = {-1000, 350, 0, 1, 200, 800, 9800, 10300, 5, 1000, 999, 20};
    panel.m_modemAlarmFlags = 0x81;
    panel.m_modemRepeat = 22;
    const CModemAlarmControls controls = ModemAlarmControlsFromPanel(panel, ".");
    EXPECT_EQ(controls.entries[0], "-100.0");
    EXPECT_EQ(controls.entries[11], "2.0");
    EXPECT_EQ(controls.hours, "3");
    EXPECT_EQ(controls.minutes, "40");
    const CChecked<CModemAlarmResult> result = ModemAlarmResultFromControls(controls);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().entries, panel.m_modemAlarm);
    EXPECT_EQ(result.Value().flags, 0x81);
    EXPECT_EQ(result.Value().repeat, 22);

    COutgoingValues out;
    ApplyModemAlarmResult(result.Value(), out);
    EXPECT_EQ(out.m_outModemAlarm, panel.m_modemAlarm);
    EXPECT_EQ(out.m_outModemAlarmFlags, 0x81);
    EXPECT_EQ(out.m_outModemRepeat, 22);
}

TEST(ModemAlarmDialog, HysteresesHaveTheirOwnRanges) {
    CModemAlarmControls controls;
    for (std::string& entry : controls.entries) entry = "100.5";
    controls.hours = "0";
    controls.minutes = "0";
    const CChecked<CModemAlarmResult> result = ModemAlarmResultFromControls(controls);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().entries[8], 1000);   // temperature 1: "100.0"
    EXPECT_EQ(result.Value().entries[10], 999);   // humidity: "99.9"
    EXPECT_EQ(result.Value().entries[11], 1000);  // pressure
    EXPECT_EQ(result.Value().entries[4], 999);
    EXPECT_EQ(result.Value().entries[6], 5000);
    controls.entries[9] = "1.2.";
    EXPECT_EQ(ModemAlarmResultFromControls(controls).Error().controlId, 1101);
}

}  // namespace
}  // namespace koral
