// The text recording file: the numbers exactly as the rows show them, the
// header, the separators with CSV quoting, the comment lines, and the Polish
// locale's decimal comma (the binary file keeps a full stop).
#include <gtest/gtest.h>

#include <array>

#include "PolishLocale.h"
#include "protocol/SystemTime.h"
#include "record/RecordedValues.h"
#include "record/TextRecord.h"

// The C library's newlocale() does not free the list it makes of LOCPATH,
// which the locale tests set to find the generated locale.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace koral {
namespace {

using Q = Quantity;

// Six rows as the live display configures them.
class Rows {
public:
    Rows() {
        for (Q q : kAllQuantities) Row(q).SetUnit(InfoOf(q).unit);
    }
    CValueRow& Row(Q q) { return m_rows[static_cast<std::size_t>(IndexOf(q))]; }
    void Show(Q q, double value) {
        Row(q).SetValue(value);
        Row(q).SetBlink(false);
    }
    RowLookup Lookup() {
        return [this](Q q) -> const CValueRow& { return Row(q); };
    }

private:
    std::array<CValueRow, kQuantityCount> m_rows;
};

TEST(RecordedNumber, IsWhatTheRowShowsWithoutItsUnit) {
    struct Case {
        Q quantity;
        bool fine;
        double kept;  // as the panel state holds it
        const char* written;
    };
    // A one-decimal temperature reaches the panel state with the rounding
    // already added (21.37 is kept as 21.47), and the row cuts it to tenths.
    const Case cases[] = {
        {Q::Temp1, false, 21.47, "21.4"},  // received 21.37
        {Q::Temp1, false, -3.57, "-3.5"},  // received -3.47
        {Q::Temp1, false, 21.42, "21.4"},  // received 21.32
        {Q::Temp1, false, -0.05, "0.0"},   // never "-0.0"
        {Q::Temp1, true, 21.37, "21.37"},  // hi-res: two decimals as received
        {Q::Temp2, true, -3.47, "-3.47"},
        {Q::DewPoint, false, 12.56, "12.5"},  // the dew point is cut like a temperature
        {Q::Humidity, false, 45.26, "45.3"},  // rounded, as the row shows it
        {Q::Pressure, false, 1013.25, "1013.2"},
        {Q::Pressure, false, 1013.26, "1013.3"},
        {Q::Vapour, false, 8123.5, "8124"},
        {Q::Vapour, false, 812.0, "812"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Rows rows;
        rows.Row(c.quantity).SetFine(c.fine);
        rows.Show(c.quantity, c.kept);
        EXPECT_EQ(ShownNumber(rows.Row(c.quantity), "."), c.written);
        std::string comma = c.written;
        if (comma.find('.') != std::string::npos) comma.replace(comma.find('.'), 1, ",");
        EXPECT_EQ(ShownNumber(rows.Row(c.quantity), ","), comma);
    }
}

TEST(RecordedNumber, NothingWhenTheRowShowsNoValueOrBlinks) {
    Rows rows;
    EXPECT_EQ(ShownNumber(rows.Row(Q::Temp1), "."), std::nullopt) << "a new row shows ???";
    rows.Show(Q::Temp1, 21.0);
    rows.Row(Q::Temp1).SetBlink(true);
    EXPECT_EQ(ShownNumber(rows.Row(Q::Temp1), "."), std::nullopt) << "a blinking value is in error";
    rows.Show(Q::Temp1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ShownNumber(rows.Row(Q::Temp1), "."), std::nullopt);
    rows.Show(Q::Humidity, std::numeric_limits<double>::infinity());
    EXPECT_EQ(ShownNumber(rows.Row(Q::Humidity), "."), std::nullopt);
    rows.Show(Q::Temp1, 1e300);  // beyond what a row can cut
    EXPECT_EQ(ShownNumber(rows.Row(Q::Temp1), "."), std::nullopt);
}

TEST(TextRecord, HeaderAndRecordInTheFilesColumnOrder) {
    RecordingSettings settings;
    EXPECT_EQ(TextHeaderLine(settings, UiLanguage::Polish),
              "Data i Godzina   \tT1 °C\tT2 °C\tP hPa\tRH %\tDP °C\tZaw. p. w. ppm\r\n");
    EXPECT_EQ(TextHeaderLine(settings, UiLanguage::English),
              "Date and Time   \tT1 °C\tT2 °C\tP hPa\tRH %\tDP °C\tW. vap. ppm\r\n");

    Rows rows;
    rows.Show(Q::Temp1, 21.47);
    rows.Show(Q::Pressure, 1013.2);
    rows.Show(Q::Humidity, 45.26);
    rows.Show(Q::DewPoint, 8.5);
    rows.Show(Q::Vapour, 10542.0);
    rows.Row(Q::DewPoint).SetBlink(true);  // the panel marks the dew point in error
    EXPECT_EQ(TextRecordLine(settings, "17.05.2024 13:45:00", rows.Lookup(), "."),
              "17.05.2024 13:45:00\t21.4\t???\t1013.2\t45.3\t???\t10542\r\n");

    settings.m_colTemp2 = false;
    settings.m_colDp = false;
    settings.m_colWb = false;
    settings.m_separator = kSeparatorSemicolon;
    EXPECT_EQ(ColumnMask(settings), 0b001101);
    EXPECT_EQ(TextHeaderLine(settings, UiLanguage::Polish), "Data i Godzina   ;T1 °C;P hPa;RH %\r\n");
    EXPECT_EQ(TextRecordLine(settings, "t", rows.Lookup(), ","), "t;21,4;1013,2;45,3\r\n");
}

TEST(TextRecord, SeparatorsAndCsvQuoting) {
    EXPECT_EQ(SeparatorText(kSeparatorTab), "\t");
    EXPECT_EQ(SeparatorText(kSeparatorComma), ",");
    EXPECT_EQ(SeparatorText(kSeparatorSemicolon), ";");
    EXPECT_EQ(SeparatorText(3), "\t");
    EXPECT_EQ(SeparatorText(-1), "\t");

    EXPECT_EQ(CsvField("21,4", ","), "\"21,4\"");
    EXPECT_EQ(CsvField("21,4", ";"), "21,4");
    EXPECT_EQ(CsvField("21.4", ","), "21.4");
    EXPECT_EQ(CsvField("a \"b\", c", ","), "\"a \"\"b\"\", c\"");

    // A decimal comma with the comma separator: "21,4,45,3" could not be read back.
    RecordingSettings settings;
    settings.m_separator = kSeparatorComma;
    settings.m_colTemp2 = false;
    Rows rows;
    rows.Show(Q::Temp1, 21.47);
    rows.Show(Q::Humidity, 45.26);
    rows.Show(Q::Vapour, 10542.0);
    EXPECT_EQ(TextRecordLine(settings, "12/05/24, 13:45", rows.Lookup(), ","),
              "\"12/05/24, 13:45\",\"21,4\",???,\"45,3\",???,10542\r\n");
    EXPECT_EQ(TextRecordLine(settings, "t", rows.Lookup(), "."), "t,21.4,???,45.3,???,10542\r\n");
}

TEST(TextRecord, CommentLines) {
    EXPECT_EQ(CommentLines(false, "", false, 567, UiLanguage::Polish), "");
    EXPECT_EQ(CommentLines(true, "", false, 567, UiLanguage::Polish), "\r\n");
    EXPECT_EQ(CommentLines(true, "Hala 2", false, 567, UiLanguage::Polish), "\r\nHala 2\r\n");
    EXPECT_EQ(CommentLines(false, "Hala 2", true, 567, UiLanguage::Polish), "Hala 2\r\nPanel Koral nr 567\r\n");
    EXPECT_EQ(CommentLines(false, "", true, 0, UiLanguage::Polish), "Panel Koral nr ???\r\n");
    EXPECT_EQ(CommentLines(false, "", true, -4, UiLanguage::English), "Koral panel no. ???\r\n");
}

using PolishRecords = test::PolishLocaleTest;

TEST_F(PolishRecords, ADecimalCommaInTheTextFileAndAFullStopInTheBinaryFile) {
    const std::string point = DecimalPoint();
    ASSERT_EQ(point, ",");
    SystemTime t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 17;
    t.wHour = 13;
    t.wMinute = 45;
    t.wSecond = 0;
    const std::string dateTime = FormatLocalDateTime(t);
    EXPECT_EQ(dateTime, "17.05.2024 13:45:00");

    Rows rows;
    rows.Show(Q::Temp1, 21.47);
    rows.Show(Q::Pressure, 1013.2);
    rows.Show(Q::Humidity, 45.26);
    RecordingSettings settings;
    EXPECT_EQ(TextRecordLine(settings, dateTime, rows.Lookup(), point),
              "17.05.2024 13:45:00\t21,4\t???\t1013,2\t45,3\t???\t???\r\n");
    settings.m_separator = kSeparatorComma;
    EXPECT_EQ(TextRecordLine(settings, dateTime, rows.Lookup(), point),
              "17.05.2024 13:45:00,\"21,4\",???,\"1013,2\",\"45,3\",???,???\r\n");

    CKoralDecoder panel;
    panel.m_asterAbsent = 0;
    panel.m_asterSerial = 1234;
    panel.m_noBarometer = 0;
    panel.m_panelSerial = 567;
    const std::vector<BinaryGroup> groups = LiveGroups(rows.Lookup(), panel);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].value, "21.4");
    EXPECT_EQ(groups[1].value, "1013.2");
    EXPECT_EQ(groups[2].value, "45.3");
}

TEST(LiveGroups, SourcesOrderAndTheBarometer) {
    Rows rows;
    rows.Show(Q::Temp1, -5.37);
    rows.Show(Q::Temp2, 3.0);
    rows.Show(Q::Pressure, 1013.2);
    rows.Show(Q::Humidity, 45.2);
    rows.Show(Q::DewPoint, 1.0);
    rows.Show(Q::Vapour, 900.0);
    CKoralDecoder panel;
    panel.m_panelSerial = 567;
    panel.m_asterSerial = 1234;
    panel.m_boreaSerial = 88;
    panel.m_noBarometer = 0;

    struct Case {
        int asterAbsent, boreaAbsent;
        int device, serial;
    };
    for (const Case& c : {Case{0, 0, kDeviceAster, 1234}, Case{0, 1, kDeviceAster, 1234}, Case{1, 0, kDeviceBorea, 88},
                          Case{1, 1, kDeviceNoProbe, 0}}) {
        panel.m_asterAbsent = c.asterAbsent;
        panel.m_boreaAbsent = c.boreaAbsent;
        const std::vector<BinaryGroup> groups = LiveGroups(rows.Lookup(), panel);
        const std::vector<BinaryGroup> expected = {
            {c.device, c.serial, kChannelTemp1, "-5.3", 1},         {c.device, c.serial, kChannelTemp2, "3.0", 1},
            {kDeviceBarometer, 567, kChannelPressure, "1013.2", 1}, {c.device, c.serial, kChannelHumidity, "45.2", 1},
            {c.device, c.serial, kChannelDewPoint, "1.0", 1},       {c.device, c.serial, kChannelVapour, "900", 1},
        };
        EXPECT_EQ(groups, expected);
    }

    // Without a barometer the pressure row may show the default pressure,
    // but it is never a group of the chart file; a blinking value is left out.
    panel.m_noBarometer = 1;
    rows.Row(Q::Humidity).SetBlink(true);
    const std::vector<BinaryGroup> groups = LiveGroups(rows.Lookup(), panel);
    ASSERT_EQ(groups.size(), 4u);
    for (const BinaryGroup& g : groups) {
        EXPECT_NE(g.channel, kChannelPressure);
        EXPECT_NE(g.channel, kChannelHumidity);
    }
}

}  // namespace
}  // namespace koral
