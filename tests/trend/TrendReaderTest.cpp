// Reading the chart files: the text and CSV files of the live recording and
// the memory export in all their forms, the binary chart file, files that are
// no recording, damaged records, and files read on as they grow.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TrendSamples.h"
#include "common/TempFolder.h"
#include "memory/DerivedQuantities.h"
#include "record/BinaryRecord.h"
#include "record/RecordedValues.h"
#include "record/TextRecord.h"
#include "trend/DecimalText.h"
#include "trend/TrendDateTime.h"
#include "trend/TrendFile.h"

namespace koral {
namespace {

using Q = Quantity;

// Takes the value of quantity q in the given row; the row must be below table.Size(), since the
// vector is indexed unchecked.
float At(const CTrendTable& table, Q q, std::size_t row) { return table.Values(q)[row]; }

// Bundles what one whole read yields: the filled table and the reader's report, which the tests
// check side by side.
struct ReadResult {
    CTrendTable table;
    TrendReadReport report;
};

// Reads the whole of bytes with one Feed, then Finish. The report is taken only after Finish, so
// whatever Finish settles is in it. The date order is used only where the date text leaves it
// open, as TrendDateTime shows.
ReadResult ReadText(std::string_view bytes, DateOrder order = DateOrder::DayFirst) {
    ReadResult result;
    CTextTrendReader reader(order);
    reader.Feed(bytes, result.table);
    reader.Finish(result.table);
    result.report = reader.Report();
    return result;
}

// The binary counterpart of ReadText: one Feed of every byte, Finish, then the report.
ReadResult ReadBinary(std::string_view bytes) {
    ReadResult result;
    CBinaryTrendReader reader;
    reader.Feed(bytes, result.table);
    reader.Finish(result.table);
    result.report = reader.Report();
    return result;
}

// Calendar seconds of a wall-clock time, counted from 1970-01-01 00:00:00 (see
// CalendarSecondsGoBothWays), so expected instants read as dates.
std::int64_t When(int y, int mo, int d, int h, int mi, int s) { return CalendarSeconds(y, mo, d, h, mi, s); }

TEST(TrendDateTime, ReadsTheDateTimeTextOfEachLocale) {
    struct Case {
        const char* text;
        DateOrder order;
        bool valid;
        std::int64_t expected;
    };
    // The order only settles dates that could go either way: "03/04/26" is 3 April month-first and
    // 4 March day-first. A day above 12 ("14/12/26" read month-first) or a dotted date (read
    // day-first under MonthFirst too) decides on its own. A two-digit "26" is 2026. 12 AM is hour
    // 0, 07 PM is hour 19, and 13 PM is refused. A trailing dot after the year and surrounding
    // spaces are accepted. Dates that do not exist, a missing time, mixed marks and text that is
    // no date give no value.
    const Case cases[] = {
        {"14.12.2026 07:20:54", DateOrder::DayFirst, true, When(2026, 12, 14, 7, 20, 54)},  // Polish
        {"12/14/26 07:20:54", DateOrder::MonthFirst, true, When(2026, 12, 14, 7, 20, 54)},  // C locale
        {"12/14/2026 07:20:54 PM", DateOrder::MonthFirst, true, When(2026, 12, 14, 19, 20, 54)},
        {"12/14/2026 12:05:00 AM", DateOrder::MonthFirst, true, When(2026, 12, 14, 0, 5, 0)},
        {"14/12/26 07:20:54", DateOrder::MonthFirst, true, When(2026, 12, 14, 7, 20, 54)},  // day > 12 decides
        {"03/04/26 07:20:54", DateOrder::MonthFirst, true, When(2026, 3, 4, 7, 20, 54)},
        {"03/04/26 07:20:54", DateOrder::DayFirst, true, When(2026, 4, 3, 7, 20, 54)},
        {"2026-12-14 07:20:54", DateOrder::MonthFirst, true, When(2026, 12, 14, 7, 20, 54)},
        {"03.04.2026 07:20:54", DateOrder::MonthFirst, true,
         When(2026, 4, 3, 7, 20, 54)},                                                   // a Polish file read elsewhere
        {"03/14/26 07:20:54", DateOrder::DayFirst, true, When(2026, 3, 14, 7, 20, 54)},  // 14 is no month
        {"14.12.2026. 07:20:54", DateOrder::DayFirst, true, When(2026, 12, 14, 7, 20, 54)},
        {"  14.12.2026 07:20:54  ", DateOrder::DayFirst, true, When(2026, 12, 14, 7, 20, 54)},
        {"31.02.2026 07:20:54", DateOrder::DayFirst, false, 0},  // no such day
        {"14.12.2026 25:20:54", DateOrder::DayFirst, false, 0},
        {"14.12.2026", DateOrder::DayFirst, false, 0},
        {"14.12/2026 07:20:54", DateOrder::DayFirst, false, 0},
        {"12/14/2026 13:05:00 PM", DateOrder::MonthFirst, false, 0},
        {"Panel Koral nr 567", DateOrder::DayFirst, false, 0},
        {"", DateOrder::DayFirst, false, 0},
    };
    for (const Case& c : cases) {
        const auto got = ParseRecordDateTime(c.text, c.order);
        // ASSERT, not EXPECT, because the next line dereferences the optional only when a value
        // was expected.
        ASSERT_EQ(got.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(*got, c.expected) << c.text;
        }
    }
}

// The numbers of a million records are read without the general parser:
// the very same values, and the same texts refused.
TEST(DecimalText, ReadsWhatTheGeneralParserReadsTheSameAndRefusesTheRest) {
    // Each text is checked against std::from_chars, which takes the same texts once a leading '+'
    // is stripped. The set includes "-0", a leading or trailing point, leading zeros, a value past
    // 2^53 ("9007199254740993") and values of more digits than a double holds.
    for (const char* text : {"0", "-0", "21.5", "-12.25", "+3.5", ".5", "5.", "1013.2", "0.1", "123456789012.345",
                             "9007199254740993", "1234567890123456789.5", "0.00000000000000000001", "007.50"}) {
        SCOPED_TRACE(text);
        // std::from_chars refuses a leading '+', so the reference reads the text without it.
        const std::string plain = text[0] == '+' ? std::string(text + 1) : std::string(text);
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        const std::optional<double> read = ParseDecimalText(text);
        ASSERT_TRUE(read.has_value());
        // -0.0 == 0.0 holds, so the sign bit is compared on its own to show "-0" keeps its sign.
        EXPECT_EQ(std::signbit(*read), std::signbit(expected));
        EXPECT_EQ(*read, expected);
    }
    // A fixed seed makes the 20000 random texts the same on every run.
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        char text[32];
        // Precision is 0 to 6 decimals. The value is a 32-bit draw shifted by 2^31 into [-2^31,
        // 2^31) and divided by 10^0 to 10^8. For example, 2147483748 gives 100, which divided by
        // 10^2 with two decimals prints "1.00".
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 7),
                      (static_cast<double>(random()) - 2147483648.0) / std::pow(10.0, random() % 9));
        double expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        // Comparing the optional with a double fails when no value is read, so a refusal counts as
        // a mismatch too.
        ASSERT_EQ(ParseDecimalText(text), expected) << text;
    }
    // The second argument names the decimal mark, so "21,5" reads as 21.5 here but is refused with
    // the default mark below.
    EXPECT_EQ(ParseDecimalText("21,5", ','), 21.5);
    // Refused: texts with no digit, a second point or sign, a sign after digits, an exponent,
    // surrounding spaces, hex, and long texts that go wrong only after many digits.
    for (const char* text : {"", "-", "+", ".", "-.", "1.2.3", "1,5", "--1", "+-1", "1-", "1e5", " 1", "1 ", "0x10",
                             "12345678901234567-8", "1234567890123456.5.5"}) {
        EXPECT_FALSE(ParseDecimalText(text).has_value()) << text;
    }
}

// The records of a day read only their clock after the first: the same
// instants, the same damage, whatever form the clock has.
TEST(TextTrendReader, RecordsOfOneDayAreReadAsTheFirstIs) {
    const std::string text =
        "Date and Time,T1 \xC2\xB0"
        "C\n"
        "12/14/2026 11:59:59 AM,1.0\n"
        "12/14/2026 12:00:00 PM,2.0\n"
        "12/14/2026 12:00:30 AM,3.0\n"
        "12/14/2026 13:00:00 PM,4.0\n"  // no such time: damaged
        "12/14/2026 1:05:00 PM,5.0\n"
        "12/14/2026 xx,6.0\n"  // damaged
        "12/15/2026 00:00:00,7.0\n";
    CTrendTable table;
    CTextTrendReader reader(DateOrder::DayFirst);
    reader.Feed(text, table);
    reader.Finish(table);
    EXPECT_EQ(reader.Report().damaged, 2u);
    EXPECT_EQ(reader.Report().firstDamaged, 5u);
    const std::int64_t day = CalendarSeconds(2026, 12, 14, 0, 0, 0);
    // Expected in time order, not file order. 12:00:30 AM is day+30 and comes first, noon is
    // day+12h, and "1:05:00 PM" with a one-digit hour is day+13h+300.
    EXPECT_EQ(table.Times(), (std::vector<std::int64_t>{day + 30, day + 11 * 3600 + 3599, day + 12 * 3600,
                                                        day + 13 * 3600 + 300, day + 86400}));
}

TEST(TrendDateTime, CalendarSecondsGoBothWays) {
    for (std::int64_t t : {When(1970, 1, 1, 0, 0, 0), When(2000, 2, 29, 23, 59, 59), When(2026, 12, 31, 12, 0, 1),
                           When(1969, 12, 31, 23, 0, 0)}) {
        // The round trip includes 1969-12-31 23:00, a negative count (-3600), and the leap day of
        // 2000.
        const CalendarFields f = CalendarFieldsOf(t);
        EXPECT_EQ(CalendarSeconds(f.year, f.month, f.day, f.hour, f.minute, f.second), t);
    }
    // One day is 86400 seconds, pinning 1970-01-01 as zero.
    EXPECT_EQ(When(1970, 1, 2, 0, 0, 0), 86400);
}

// Small files in every form the program writes, and the damaged and foreign
// ones, with what the reader must make of them.
TEST(TextTrendReader, ReadsATableOfSmallFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t records;
        std::size_t damaged;
        TrendRefusal refusal;
        // The line (text) where the read was refused; 0 when it was not.
        std::size_t refusedAt;
        // NaN cannot be compared with ==, so the check below uses isnan for "none".
        float firstT1;  // NaN: none
        float firstRh;
    };
    const float none = NAN;
    const Case cases[] = {
        {"tab, decimal comma", "Data i Godzina   \tT1 °C\tRH %\r\n14.12.2026 07:20:54\t21,4\t45,2\r\n", 1, 0,
         TrendRefusal::None, 0, 21.4f, 45.2f},
        {"comma, quoted decimal comma", "Data i Godzina   ,T1 °C,RH %\r\n14.12.2026 07:20:54,\"21,4\",\"45,2\"\r\n", 1,
         0, TrendRefusal::None, 0, 21.4f, 45.2f},
        {"semicolon, decimal point", "Date and Time   ;T1 °C;RH %\r\n14.12.2026 07:20:54;-3.5;45.2\r\n", 1, 0,
         TrendRefusal::None, 0, -3.5f, 45.2f},
        {"line feeds only", "Data i Godzina   \tT1 °C\n14.12.2026 07:20:54\t21,4\n", 1, 0, TrendRefusal::None, 0, 21.4f,
         none},
        {"gap", "Data i Godzina   \tT1 °C\tRH %\r\n14.12.2026 07:20:54\t???\t45,2\r\n", 1, 0, TrendRefusal::None, 0,
         none, 45.2f},
        {"comment and serial before the header",
         "Hala 3, regał B\r\nPanel Koral nr 567\r\nData i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\n", 1, 0,
         TrendRefusal::None, 0, 21.4f, none},
        {"appended with a comment",
         "Data i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\n\r\nPo przerwie\r\nPanel Koral nr ???\r\n"
         "Data i Godzina   \tT1 °C\r\n14.12.2026 09:00:00\t22,0\r\n",
         2, 0, TrendRefusal::None, 0, 21.4f, none},
        {"header changes in the middle",
         "Data i Godzina   \tT1 °C\tRH %\r\n14.12.2026 07:20:54\t21,4\t45,2\r\n"
         "Data i Godzina   \tT1 °C\r\n14.12.2026 07:21:54\t21,5\r\n",
         2, 0, TrendRefusal::None, 0, 21.4f, 45.2f},
        {"an unknown column is left out", "Data i Godzina   \tT1 °C\tCO2 ppm\r\n14.12.2026 07:20:54\t21,4\t812\r\n", 1,
         0, TrendRefusal::None, 0, 21.4f, none},
        {"damaged records are skipped and counted",
         "Data i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\n14.12.2026 07:21:54\t21,4\t3\r\n"
         "14.12.2026 07:22:54\tabc\r\n14.12.2026 07:2\x01:54\t21,4\r\n99.99.2026 07:23:54\t21,4\r\n"
         "14.12.2026 07:24:54\t21,6\r\n",
         2, 4, TrendRefusal::None, 0, 21.4f, none},
        {"empty", "", 0, 0, TrendRefusal::None, 0, none, none},
        {"a record before any header", "Hala 3\r\n14.12.2026 07:20:54\t21,4\r\n", 0, 0,
         TrendRefusal::RecordBeforeHeader, 2, none, none},
        {"another program's CSV", "\r\ntime,temperature\r\n2026-12-14 07:20:54,21.4\r\n", 0, 0,
         TrendRefusal::RecordBeforeHeader, 3, none, none},
        {"no header at all", "hello\r\nworld\r\n", 0, 0, TrendRefusal::NoHeader, 1, none, none},
        {"binary bytes", std::string("abc\r\n\x00\x01\x02zz", 10), 0, 0, TrendRefusal::BinaryBytes, 2, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadText(c.bytes);
        EXPECT_EQ(r.report.records, c.records);
        EXPECT_EQ(r.report.damaged, c.damaged);
        EXPECT_EQ(r.report.refusal, c.refusal);
        EXPECT_EQ(r.report.refusedAt, c.refusedAt);
        ASSERT_EQ(r.table.Size(), c.records);
        // Nothing further to check without a first row.
        if (c.records == 0) continue;
        // Every case that holds records starts at the same instant, so one expected time serves
        // all.
        EXPECT_EQ(r.table.Times()[0], When(2026, 12, 14, 7, 20, 54));
        if (std::isnan(c.firstT1)) {
            EXPECT_TRUE(std::isnan(At(r.table, Q::Temp1, 0)));
        } else {
            EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, 0), c.firstT1);
        }
        if (std::isnan(c.firstRh)) {
            EXPECT_TRUE(std::isnan(At(r.table, Q::Humidity, 0)));
        } else {
            EXPECT_FLOAT_EQ(At(r.table, Q::Humidity, 0), c.firstRh);
        }
    }
}

TEST(TextTrendReader, NamesTheFirstDamagedLineAndTheRefusedLineInItsMessage) {
    const ReadResult damaged = ReadText("Data i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\nxx;yy\tzz\r\n");
    EXPECT_EQ(damaged.report.damaged, 1u);
    EXPECT_EQ(damaged.report.firstDamaged, 3u);

    const ReadResult refused = ReadText("hello\r\nworld\r\n");
    // The English text names the line and the missing header.
    EXPECT_EQ(RefusalText(refused.report, UiLanguage::English),
              "Line 1 could not be read: the file is no recording (no header line \"Date and Time\").");
    EXPECT_NE(RefusalText(refused.report, UiLanguage::Polish).find("wiersza 1"), std::string::npos);

    // Every refusal has its text in both languages, from the string table,
    // naming the line or byte where it names one.
    for (TrendRefusal refusal : {TrendRefusal::BinaryBytes, TrendRefusal::RecordBeforeHeader, TrendRefusal::NoHeader,
                                 TrendRefusal::NotChartFile, TrendRefusal::NotPlainFile, TrendRefusal::CannotOpen}) {
        TrendReadReport report;
        report.refusal = refusal;
        // 4711 is only a marker to find in the text; it names no real place.
        report.refusedAt = 4711;
        for (UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
            const std::string text = RefusalText(report, language);
            EXPECT_FALSE(text.empty());
            // No "%s" placeholder may be left unfilled.
            EXPECT_EQ(text.find("%s"), std::string::npos) << text;
            // Only these two refusals name no line or byte: the path is not a plain file, or it
            // cannot be opened.
            const bool namesPlace = refusal != TrendRefusal::NotPlainFile && refusal != TrendRefusal::CannotOpen;
            EXPECT_EQ(text.find("4711") != std::string::npos, namesPlace) << text;
        }
    }
    // A report with no refusal gives an empty text.
    EXPECT_EQ(RefusalText(TrendReadReport{}, UiLanguage::English), "");
}

TEST(TextTrendReader, AHeaderChangeLeavesGapsInTheColumnsItDrops) {
    // The second header drops RH %, so row 1 has no humidity value while the column stays in the
    // table.
    const ReadResult r = ReadText(
        "Data i Godzina   \tT1 °C\tRH %\r\n14.12.2026 07:20:54\t21,4\t45,2\r\n"
        "Data i Godzina   \tT1 °C\r\n14.12.2026 07:21:54\t21,5\r\n");
    ASSERT_EQ(r.table.Size(), 2u);
    // Present holds for a quantity that any header named; pressure was never named.
    EXPECT_TRUE(r.table.Present(Q::Humidity));
    EXPECT_FALSE(r.table.Present(Q::Pressure));
    EXPECT_TRUE(std::isnan(At(r.table, Q::Humidity, 1)));
    EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, 1), 21.5f);
}

TEST(TextTrendReader, AnUnfinishedLastLineWaitsForItsEnd) {
    CTrendTable table;
    CTextTrendReader reader(DateOrder::DayFirst);
    // The last line has no line end yet, so only the first record is in the table and nothing is
    // counted as damaged.
    reader.Feed("Data i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\n14.12.2026 07:21:54\t2", table);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(reader.Report().damaged, 0u);
    // A carriage return alone does not end the line; only the following line feed does.
    reader.Feed("1,7\r", table);
    EXPECT_EQ(table.Size(), 1u);
    reader.Feed("\n", table);
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_FLOAT_EQ(At(table, Q::Temp1, 1), 21.7f);
}

TEST(TextTrendReader, ReadingInPiecesGivesWhatReadingWholeGives) {
    // Separator 1 with a decimal comma, plus a comment line, exercises the quoted or split fields
    // across piece borders.
    MemoryExportOptions options;
    options.separator = 1;
    options.decimalPoint = ",";
    options.addComment = true;
    options.comment = "Hala 3";
    const std::string bytes = test::ExportText(test::SampleRecords(50, When(2026, 5, 1, 0, 0, 0), 60, 7), options);
    const ReadResult whole = ReadText(bytes, DateOrder::MonthFirst);
    ASSERT_EQ(whole.table.Size(), 50u);
    // Piece sizes from one byte to more than a line, so lines, fields, the CRLF pair and UTF-8
    // bytes are split at every place.
    for (std::size_t piece : {1u, 3u, 17u, 1000u}) {
        CTrendTable table;
        CTextTrendReader reader(DateOrder::MonthFirst);
        // Each piece is a temporary string that ends with the call, so the reader must keep any
        // unfinished line itself.
        for (std::size_t at = 0; at < bytes.size(); at += piece) reader.Feed(bytes.substr(at, piece), table);
        reader.Finish(table);
        ASSERT_EQ(table.Times(), whole.table.Times()) << piece;
        for (Q q : kAllQuantities) {
            const auto& a = table.Values(q);
            const auto& b = whole.table.Values(q);
            for (std::size_t i = 0; i < a.size(); ++i) {
                // NaN never equals NaN, so two gaps count as equal here.
                EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])));
            }
        }
    }
}

// The memory export's text file, with each separator and decimal mark, reads
// back to the records it was written from (FormatLocalDateTime of the C
// locale writes the month first).
TEST(TextTrendReader, ReadsBackTheMemoryExport) {
    // Thirty records 30 s apart from 23:50:00 on 31 December run 870 s, to 00:04:30 on 1 January,
    // so the year turns in the file. gapEvery 4 puts humidity in error on records 3, 7, 11 and so
    // on.
    const auto records = test::SampleRecords(30, When(2026, 12, 31, 23, 50, 0), 30, 4);
    // The separator is given as 0, 1 or 2; each is read with both decimal marks.
    for (int separator : {0, 1, 2}) {
        for (const char* decimal : {".", ","}) {
            SCOPED_TRACE(std::to_string(separator) + decimal);
            MemoryExportOptions options;
            options.separator = separator;
            options.decimalPoint = decimal;
            const ReadResult r = ReadText(test::ExportText(records, options), DateOrder::MonthFirst);
            EXPECT_EQ(r.report.damaged, 0u);
            ASSERT_EQ(r.table.Size(), records.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(r.table.Times()[i],
                          When(records[i].m_time.wYear, records[i].m_time.wMonth, records[i].m_time.wDay,
                               records[i].m_time.wHour, records[i].m_time.wMinute, records[i].m_time.wSecond));
                EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, i), static_cast<float>(records[i].m_t1));
                EXPECT_FLOAT_EQ(At(r.table, Q::Pressure, i), static_cast<float>(records[i].m_p));
                // A record with humidity in error comes back as a gap, not as its stored value.
                if (records[i].m_errRh) {
                    EXPECT_TRUE(std::isnan(At(r.table, Q::Humidity, i)));
                } else {
                    EXPECT_FLOAT_EQ(At(r.table, Q::Humidity, i), static_cast<float>(records[i].m_rh));
                }
            }
        }
    }
}

// The live recording's header and record lines, as the recorder writes them.
TEST(TextTrendReader, ReadsBackTheLiveRecording) {
    // One value row per quantity, indexed by IndexOf, each with its quantity's unit.
    std::array<CValueRow, kQuantityCount> rows;
    for (Q q : kAllQuantities) rows[static_cast<std::size_t>(IndexOf(q))].SetUnit(InfoOf(q).unit);
    // The lookup hands TextRecordLine the displayed rows by reference, so later changes to rows
    // show in later lines.
    const RowLookup lookup = [&rows](Q q) -> const CValueRow& { return rows[static_cast<std::size_t>(IndexOf(q))]; };
    // Sets the value and clears blink; quantities never shown (Temp2 among them) keep no value.
    const auto show = [&rows](Q q, double v) {
        rows[static_cast<std::size_t>(IndexOf(q))].SetValue(v);
        rows[static_cast<std::size_t>(IndexOf(q))].SetBlink(false);
    };
    show(Q::Temp1, 21.47);
    show(Q::Pressure, 1013.2);
    show(Q::Humidity, 45.3);
    show(Q::DewPoint, 8.5);
    show(Q::Vapour, 10542);
    RecordingSettings settings;
    settings.m_separator = kSeparatorComma;
    // Comment lines with the "Hala 3" text and serial 567 come before the header, as the recorder
    // writes them.
    std::string file = CommentLines(false, "Hala 3", true, 567, UiLanguage::Polish);
    file += TextHeaderLine(settings, UiLanguage::Polish);
    file += TextRecordLine(settings, "14.12.2026 07:20:54", lookup, ",");
    // The second header is written in English and without the Temp2 column, so the reader must
    // take a header change in the other language mid-file.
    settings.m_colTemp2 = false;
    file += TextHeaderLine(settings, UiLanguage::English);
    file += TextRecordLine(settings, "14.12.2026 07:21:54", lookup, ",");

    // The record lines carry a dotted day-first date, read under the default DayFirst.
    const ReadResult r = ReadText(file);
    EXPECT_EQ(r.report.damaged, 0u);
    ASSERT_EQ(r.table.Size(), 2u);
    // 21.47 was shown but 21.4f is expected back, so the record line does not carry the shown
    // value in full.
    EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, 0), 21.4f);
    EXPECT_TRUE(std::isnan(At(r.table, Q::Temp2, 0)));  // "???": the row shows no value
    EXPECT_FLOAT_EQ(At(r.table, Q::Pressure, 1), 1013.2f);
    EXPECT_FLOAT_EQ(At(r.table, Q::Humidity, 1), 45.3f);
    EXPECT_FLOAT_EQ(At(r.table, Q::DewPoint, 1), 8.5f);
    EXPECT_FLOAT_EQ(At(r.table, Q::Vapour, 1), 10542.0f);
    // The file holds its own dew point column, so that column is not derived.
    EXPECT_FALSE(r.table.Derived(Q::DewPoint));
}

TEST(BinaryTrendReader, ReadsBackTheMemoryExportAndCountsADamagedRecord) {
    const auto records = test::SampleRecords(20, When(2026, 6, 1, 12, 0, 0), 30, 5);
    // gapEvery 5 puts humidity in error on records 4, 9, 14 and 19.
    std::string bytes = test::ExportBinary(records);
    // Spoil one byte in the middle of the eighth record.
    std::size_t eighth = 0;
    // The eighth record starts after the sizes of the first seven are summed, each encoded as
    // ExportBinary encodes it (serial 567).
    for (std::size_t i = 0; i < 7; ++i) eighth += EncodeBinaryRecord(MemoryBinaryRecord(records[i], 567)).size();
    // Flipping bits of byte 20 inside the eighth record spoils it without touching its neighbours.
    bytes[eighth + 20] = static_cast<char>(bytes[eighth + 20] ^ 0x11);
    const ReadResult r = ReadBinary(bytes);
    EXPECT_EQ(r.report.refusal, TrendRefusal::None);
    EXPECT_EQ(r.report.damaged, 1u);
    // firstDamaged of a binary file is the byte offset where the damaged record starts.
    EXPECT_EQ(r.report.firstDamaged, eighth);
    ASSERT_EQ(r.table.Size(), 19u);
    EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, 0), static_cast<float>(records[0].m_t1));
    EXPECT_FLOAT_EQ(At(r.table, Q::Pressure, 0), static_cast<float>(records[0].m_p));
    // Record 4 has humidity in error (4 % 5 == 4), so it holds no humidity group and reads as a
    // gap.
    EXPECT_TRUE(std::isnan(At(r.table, Q::Humidity, 4)));       // in error: no group
    // Row 7 is the ninth record: 12:00:00 plus 8 × 30 s is 12:04:00, since the eighth was dropped.
    EXPECT_EQ(r.table.Times()[7], When(2026, 6, 1, 12, 4, 0));  // the ninth record's time
}

TEST(BinaryTrendReader, ARecordWithoutGroupsIsAGapAndAPartRecordWaits) {
    // A record with a time but no groups.
    BinaryRecord empty;
    empty.time = {2026, 6, 1, 12, 0, 0};
    BinaryRecord full = empty;
    full.time.second = 30;
    full.groups.push_back({kDeviceAster, 1234, kChannelTemp1, "21.4", 1});
    // The second record, 30 s later, carries one Temp1 group with the text "21.4".
    const std::string second = EncodeBinaryRecord(full);
    CTrendTable table;
    CBinaryTrendReader reader;
    // One whole record and the first 10 bytes of the next: the whole one is read, the part one
    // waits.
    reader.Feed(EncodeBinaryRecord(empty) + second.substr(0, 10), table);
    // The record without groups still makes a row, all of it gaps.
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_TRUE(std::isnan(At(table, Q::Temp1, 0)));
    // The remaining bytes complete the waiting record, which is then read without damage.
    reader.Feed(second.substr(10), table);
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_FLOAT_EQ(At(table, Q::Temp1, 1), 21.4f);
    EXPECT_EQ(reader.Report().damaged, 0u);
}

TEST(BinaryTrendReader, RefusesAFileThatIsNoChartFile) {
    // A text recording fed to the binary reader.
    const ReadResult r = ReadBinary("Data i Godzina   \tT1 °C\r\n14.12.2026 07:20:54\t21,4\r\n");
    EXPECT_EQ(r.report.refusal, TrendRefusal::NotChartFile);
    EXPECT_EQ(r.table.Size(), 0u);
    // The binary refusal names a byte offset, here 0, where a text refusal names a line.
    EXPECT_EQ(RefusalText(r.report, UiLanguage::English),
              "Byte 0 could not be read: the file is no binary chart file (.trd).");
}

TEST(DerivedSeries, DewPointAndVapourComeFromTemperatureAndHumidity) {
    const ReadResult r = ReadText(
        "Data i Godzina   \tT1 °C\tP hPa\tRH %\r\n14.12.2026 07:20:54\t21,4\t1000,0\t45,2\r\n"
        "14.12.2026 07:21:54\t21,4\t1000,0\t???\r\n");
    ASSERT_EQ(r.table.Size(), 2u);
    EXPECT_TRUE(r.table.Derived(Q::DewPoint));
    EXPECT_TRUE(r.table.Derived(Q::Vapour));
    // The expected values come from DeriveQuantities on a memory record with the same T1, RH and P
    // as row 0.
    CMemoryRec rec;
    rec.m_hasT1 = rec.m_hasRh = rec.m_hasP = true;
    rec.m_t1 = 21.4f;
    rec.m_rh = 45.2f;
    rec.m_p = 1000.0f;
    DeriveQuantities(rec, DerivedOptions{true, true, 0});
    EXPECT_FLOAT_EQ(At(r.table, Q::DewPoint, 0), static_cast<float>(rec.m_dp));
    EXPECT_FLOAT_EQ(At(r.table, Q::Vapour, 0), static_cast<float>(rec.m_wb));
    // Row 1 has no humidity, so both derived values are gaps there.
    EXPECT_TRUE(std::isnan(At(r.table, Q::DewPoint, 1)));  // no humidity: nothing to derive from

    // A file that holds the dew point keeps its own.
    const ReadResult own =
        ReadText("Data i Godzina   \tT1 °C\tRH %\tDP °C\r\n14.12.2026 07:20:54\t21,4\t45,2\t???\r\n");
    EXPECT_FALSE(own.table.Derived(Q::DewPoint));
    EXPECT_TRUE(std::isnan(At(own.table, Q::DewPoint, 0)));
    EXPECT_TRUE(own.table.Derived(Q::Vapour));
}

TEST(TrendTable, RecordsOlderThanTheLastTakeTheirPlace) {
    CTrendTable table;
    // NoValues starts every quantity as a gap; v[0] and v[1] land in Temp1 and Temp2, as the
    // checks below show.
    TrendValues v = NoValues();
    for (std::int64_t t : {10, 30, 20, 30, 5}) {
        v[0] = static_cast<float>(t);
        // Temp2 records the arrival index, so the check on Temp2 shows where each row came from.
        v[1] = static_cast<float>(table.Size());  // the order they came in
        table.Append(t, v);
    }
    // After sorting, the two rows at time 30 keep their arrival order (1 before 3), so rows with
    // equal times are not swapped.
    table.SortByTime();
    EXPECT_EQ(table.Times(), (std::vector<std::int64_t>{5, 10, 20, 30, 30}));
    EXPECT_EQ(table.Values(Q::Temp1), (std::vector<float>{5, 10, 20, 30, 30}));
    // Times 10,30,20,30,5 arrived as rows 0 to 4, so sorted they come from rows 4,0,2,1,3.
    EXPECT_EQ(table.Values(Q::Temp2), (std::vector<float>{4, 0, 2, 1, 3}));
}

TEST(TextTrendReader, AnOlderExportAppendedToAFileIsReadInTimeOrder) {
    MemoryExportOptions options;
    // Two days of 1000 one-minute records, the later day written first in the file.
    const auto later = test::SampleRecords(1000, When(2026, 5, 2, 0, 0, 0), 60);
    const auto earlier = test::SampleRecords(1000, When(2026, 5, 1, 0, 0, 0), 60);
    // Default export options; the dates are read month-first.
    const ReadResult r =
        ReadText(test::ExportText(later, options) + test::ExportText(earlier, options), DateOrder::MonthFirst);
    ASSERT_EQ(r.table.Size(), 2000u);
    EXPECT_TRUE(std::is_sorted(r.table.Times().begin(), r.table.Times().end()));
    EXPECT_EQ(r.table.Times().front(), When(2026, 5, 1, 0, 0, 0));
    // The 1000 earlier records sort ahead, so row 1000 holds the first record of the later export.
    EXPECT_FLOAT_EQ(At(r.table, Q::Temp1, 1000), static_cast<float>(later[0].m_t1));
}

class TrendFileTest : public testing::Test {
protected:
    // A path inside the test's own temporary folder.
    std::string PathOf(const std::string& name) { return (m_folder.Path() / name).string(); }
    // Opens in append mode on each call, creating the file when it does not exist, and closes it
    // on return so the bytes are on disk before the next Poll.
    void Append(const std::string& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Holds the temporary folder for the test's lifetime.
    test::TempFolder m_folder;
};

TEST_F(TrendFileTest, RecognisesTheKindByExtensionOrByItsFirstBytes) {
    const std::string binary = test::ExportBinary(test::SampleRecords(1, When(2026, 1, 1, 0, 0, 0), 30));
    // The .TRD extension decides even in capitals and with no bytes; other extensions are decided
    // by the content.
    EXPECT_EQ(DetectTrendFileKind("a.TRD", ""), TrendFileKind::Binary);
    EXPECT_EQ(DetectTrendFileKind("a.bin", binary), TrendFileKind::Binary);
    EXPECT_EQ(DetectTrendFileKind("a.csv", "Data i Godzina   \t"), TrendFileKind::Text);
    // Undecided only while every byte could still start a binary record.
    EXPECT_EQ(DetectTrendFileKind("a.csv", "Data"), TrendFileKind::Text);
    // The first five bytes of a binary record, or no bytes, leave the kind undecided.
    EXPECT_EQ(DetectTrendFileKind("a.csv", binary.substr(0, 5)), TrendFileKind::Unknown);
    EXPECT_EQ(DetectTrendFileKind("a.csv", ""), TrendFileKind::Unknown);
}

TEST_F(TrendFileTest, FollowsAGrowingFileAndStartsAgainWhenItShrinks) {
    const auto records = test::SampleRecords(10, When(2026, 3, 1, 0, 0, 0), 60);
    // Ten one-minute records as binary; the first 100 bytes hold at least one whole record and a
    // part of another.
    const std::string bytes = test::ExportBinary(records);
    const std::string path = PathOf("live.trd");
    // The file starts with only its first 100 bytes.
    Append(path, bytes.substr(0, 100));
    CTrendFile file(path, DateOrder::DayFirst);
    EXPECT_TRUE(file.Poll());
    // Whatever whole records the first 100 bytes hold.
    const std::size_t first = file.Table().Size();
    EXPECT_GT(first, 0u);
    EXPECT_FALSE(file.Poll());  // nothing new
    Append(path, bytes.substr(100));
    EXPECT_TRUE(file.Poll());
    EXPECT_EQ(file.Table().Size(), 10u);
    EXPECT_EQ(file.Report().damaged, 0u);

    // Recording started afresh (the file emptied): read again from the start.
    { std::ofstream truncate(path, std::ios::binary | std::ios::trunc); }
    // After the truncation the file is shorter than what was read, so Poll reads again from byte 0
    // and the table holds only the new record.
    Append(path, test::ExportBinary({records[0]}));
    EXPECT_TRUE(file.Poll());
    EXPECT_EQ(file.Table().Size(), 1u);
}

TEST_F(TrendFileTest, AFileWithTooFewBytesToTellIsReadAsText) {
    const std::string path = PathOf("short.csv");
    // Four bytes, too few for a header line.
    Append(path, "Data");
    CTrendFile file(path, DateOrder::DayFirst);
    file.Poll();
    // The kind is settled as text by the first byte alone.
    EXPECT_EQ(file.Kind(), TrendFileKind::Text) << "its first byte cannot start a binary record";
    file.Finish();
    // Finish ends the read: with no header line, the file is refused as NoHeader.
    EXPECT_EQ(file.Report().refusal, TrendRefusal::NoHeader);
}

TEST_F(TrendFileTest, RefusesWhatIsNoPlainFileWithoutWaiting) {
    const std::string fifo = PathOf("pipe");
    // A FIFO: opening it for reading would block until a writer comes, so it must be refused
    // before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CTrendFile pipe(fifo, DateOrder::DayFirst);
    // Poll returns false at once, with the refusal in the report.
    EXPECT_FALSE(pipe.Poll());
    EXPECT_EQ(pipe.Report().refusal, TrendRefusal::NotPlainFile);

    // A folder is likewise no plain file.
    CTrendFile folder(m_folder.Path().string(), DateOrder::DayFirst);
    folder.Poll();
    EXPECT_EQ(folder.Report().refusal, TrendRefusal::NotPlainFile);

    // A path that does not exist cannot be opened, a refusal distinct from NotPlainFile.
    CTrendFile missing(PathOf("missing.csv"), DateOrder::DayFirst);
    missing.Poll();
    EXPECT_EQ(missing.Report().refusal, TrendRefusal::CannotOpen);
}

}  // namespace
}  // namespace koral

namespace koral {
namespace {

// Integers of ten digits (an int holds them, the quick way reads nine) and
// values of more digits than one division reads exactly: left to the
// general reader, read all the same.
TEST(BinaryTrendReader, LongNumbersOfASoundRecordAreReadAllTheSame) {
    // The first record has 2147483647, the largest int, in a group field and -999999999 in
    // another. The second holds a 17-digit value with a fraction, and the third a plain short one.
    // All three records are sound.
    const std::string bytes =
        EncodeBinaryRecord(
            {{2026, 3, 1, 0, 0, 0},
             {{1, 2147483647, kChannelTemp1, "21.5", 1}, {1, 42, kChannelHumidity, "45.25", -999999999}}}) +
        EncodeBinaryRecord({{2026, 3, 1, 0, 1, 0}, {{1, 42, kChannelTemp1, "1234567890123456.5", 1}}}) +
        EncodeBinaryRecord({{2026, 3, 1, 0, 2, 0}, {{1, 42, kChannelTemp1, "-7.125", 1}}});
    CTrendTable table;
    CBinaryTrendReader reader;
    reader.Feed(bytes, table);
    reader.Finish(table);
    // Long numbers are read, not counted as damage.
    EXPECT_EQ(reader.Report().damaged, 0u);
    ASSERT_EQ(table.Size(), 3u);
    // 1234567890123456.5 is compared after conversion to float, the same as the table stores.
    EXPECT_EQ(table.Values(Quantity::Temp1), (std::vector<float>{21.5f, 1234567890123456.5f, -7.125f}));
    EXPECT_EQ(table.Values(Quantity::Humidity)[0], 45.25f);
}

TEST(BinaryTrendReader, TheQuickWayAndTheGeneralReaderAgreeAroundDamageInAnyPieces) {
    const auto records = test::SampleRecords(50, When(2026, 3, 1, 0, 0, 0), 60);
    std::string bytes = test::ExportBinary(records);
    // Byte 5 of record 20 (zero-based), counted from the size of an export of the first twenty
    // records.
    const std::size_t damagedAt = test::ExportBinary({records.begin(), records.begin() + 20}).size() + 5;
    // XOR with 0x21 spoils that byte.
    bytes[damagedAt] = static_cast<char>(bytes[damagedAt] ^ 0x21);
    // The whole at once, single bytes, 7-byte pieces and 100-byte pieces must all give one result.
    for (std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
        CTrendTable table;
        CBinaryTrendReader reader;
        // string_view pieces, so the reader sees views of one buffer rather than copies.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            reader.Feed(std::string_view(bytes).substr(at, piece), table);
        reader.Finish(table);
        EXPECT_EQ(table.Size(), 49u) << piece;
        EXPECT_EQ(reader.Report().damaged, 1u) << piece;
        // The damaged record starts 5 bytes before the spoiled byte.
        EXPECT_EQ(reader.Report().firstDamaged, damagedAt - 5) << piece;
        // Record 20 (minute 20) is dropped, so row 20 is record 21 at 00:21.
        EXPECT_EQ(table.Times()[20], When(2026, 3, 1, 0, 21, 0)) << piece;
        // Past the dropped record, each row i holds record i+1, so row 30 holds record 31.
        EXPECT_FLOAT_EQ(table.Values(Quantity::Temp1)[30], static_cast<float>(records[31].m_t1)) << piece;
    }
}

}  // namespace
}  // namespace koral
