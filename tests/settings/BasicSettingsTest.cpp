// Auto-off units, default-pressure codes and the panel information texts.
#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "settings/BasicSettings.h"
#include "settings/PanelInfo.h"

namespace koral {
namespace {

TEST(AutoOff, UnitsOfTheTimePicked) {
    struct Case {
        int minutes, seconds, units;
    };
    const Case cases[] = {
        {0, 0, 0},  {0, 1, 1},  {0, 3, 1},     {0, 7, 1},     {0, 9, 1},     {0, 10, 2},
        {1, 0, 12}, {1, 4, 12}, {20, 55, 251}, {20, 59, 251}, {59, 59, 251},  // capped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoOffUnitsOf(c.minutes, c.seconds), c.units) << c.minutes << ":" << c.seconds;
    }
}

TEST(AutoOff, PickerTimeOfThePanelsUnitsRoundTrips) {
    for (int units = 0; units <= kAutoOffMaxUnits; ++units) {
        const std::optional<CMinutesSeconds> time = AutoOffTimeOf(units);
        ASSERT_TRUE(time.has_value());
        ASSERT_EQ(AutoOffUnitsOf(time->minutes, time->seconds), units);
    }
    const std::optional<CMinutesSeconds> last = AutoOffTimeOf(251);
    EXPECT_EQ(last->minutes, 20);
    EXPECT_EQ(last->seconds, 55);
    EXPECT_EQ(AutoOffTimeOf(252), std::nullopt);  // outside the picker: it keeps 00:00:00
    EXPECT_EQ(AutoOffTimeOf(-1), std::nullopt);
}

TEST(DefaultPressure, CodesAtOk) {
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"1013", 161},  // odd: stored as 1012
        {"1012", 161}, {"1200,9", 255},
        {"1200", 255}, {"5000", 255},
        {"690", 0},    {"689", 0},
        {"-5", 0},     {"691", 0},
        {"692", 1},    {"99999999999999999999999999", 255},  // saturated, then clamped
    };
    for (const Case& c : cases) {
        const CChecked<int> code = DefaultPressureCodeAtOk(c.text);
        ASSERT_TRUE(code.Ok()) << c.text;
        EXPECT_EQ(code.Value(), c.code) << c.text;
    }
}

TEST(DefaultPressure, MalformedNumberIsRefusedNotWrittenAs690) {
    // An emptied edit holds no number either: it is not written as 690.
    for (const char* text : {"12.3.4", "5-", "10x", "", "-"}) {
        const CChecked<int> code = DefaultPressureCodeAtOk(text);
        ASSERT_FALSE(code.Ok()) << text;
        EXPECT_EQ(code.Error().stringId, IDS_INVALID_NUMBER);
        EXPECT_EQ(code.Error().controlId, kDefaultPressureEditId);
        EXPECT_FALSE(DefaultPressureTextOnLeave(text).Ok()) << text;  // nothing clamped
    }
}

TEST(DefaultPressure, EditTexts) {
    EXPECT_EQ(DefaultPressureText(0), "690");
    EXPECT_EQ(DefaultPressureText(161), "1012");
    EXPECT_EQ(DefaultPressureText(255), "1200");
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"1300", "1200"}, {"600", "690"}, {"1013,7", "1013"}};
    for (const Case& c : cases) {
        const CChecked<std::string> text = DefaultPressureTextOnLeave(c.typed);
        ASSERT_TRUE(text.Ok()) << c.typed;
        EXPECT_EQ(text.Value(), c.shown);
    }
}

TEST(PanelInfo, FirmwareVersionHasTwoDigitsAfterThePoint) {
    CKoralDecoder panel;
    panel.m_panelSerial = 1234;
    panel.m_memoryPages = 257;
    for (auto [version, shown] : {std::pair{206, "2.06"}, std::pair{260, "2.60"}, std::pair{105, "1.05"}}) {
        panel.m_firmwareVersion = version;
        const std::string text = PanelInfoText(panel, UiLanguage::Polish);
        EXPECT_EQ(text, std::string("Panel Koral:\nwersja oprogramowania: ") + shown +
                            "\nnumer seryjny: 1234\nrozmiar pamięci: 257*256 bajtów");
    }
}

TEST(PanelInfo, OptionalLinesFollowTheFirmwareAndTheFittings) {
    CKoralDecoder panel;
    panel.m_firmwareVersion = 218;
    panel.m_noBarometer = 1;
    panel.m_pressure = 1013.4;
    panel.m_baroPresent = 1;
    panel.m_baroSensorType = 6;
    panel.m_printerSupport = 1;
    panel.m_modemSupport = 1;
    const std::string text = PanelInfoText(panel, UiLanguage::English);
    EXPECT_NE(text.find("\ndefault pressure: 1013 hPa"), std::string::npos) << text;
    EXPECT_NE(text.find("\nbarometer sensor type: XCX-00.3 D"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTekla printer support\nModus modem support"), std::string::npos) << text;

    panel.m_pressureError = 1;
    panel.m_firmwareVersion = 217;
    panel.m_baroSensorType = 4;
    const std::string older = PanelInfoText(panel, UiLanguage::English);
    EXPECT_EQ(older.find("default pressure"), std::string::npos);
    EXPECT_EQ(older.find("barometer sensor"), std::string::npos);
    EXPECT_EQ(BarometerSensorName(4), "");
    EXPECT_EQ(BarometerSensorName(16), "");
}

TEST(PanelInfo, ProbeText) {
    CKoralDecoder panel;
    panel.m_asterSerial = 77;
    panel.m_asterVersion = 3;
    panel.m_asterCalMonth = 4;
    panel.m_asterCalYear = 2024;
    EXPECT_EQ(ProbeInfoText(panel, UiLanguage::Polish),
              "Sonda Aster\nnumer seryjny: 77\nwersja: p3\ndata kalibracji: 04-2024\n");
    panel.m_asterAbsent = 1;
    panel.m_boreaSerial = 5;
    panel.m_boreaCalMonth = 11;
    panel.m_boreaCalYear = 2023;
    EXPECT_EQ(ProbeInfoText(panel, UiLanguage::Polish), "Sonda Borea\nnumer seryjny: 5\ndata kalibracji: 11-2023\n");
    panel.m_boreaAbsent = 1;
    EXPECT_EQ(ProbeInfoText(panel, UiLanguage::Polish), "");
}

}  // namespace
}  // namespace koral
