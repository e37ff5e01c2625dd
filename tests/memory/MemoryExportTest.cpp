// The export of the downloaded records: the text file's lines (header lines
// at a change of quantities, "???", the comment rules), the binary records,
// and files written and read back.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "memory/MemoryExport.h"
#include "record/BinaryRecord.h"

namespace koral {
namespace {

CMemoryRec At(int minute) {
    CMemoryRec r;
    r.m_time.wYear = 2024;
    r.m_time.wMonth = 3;
    r.m_time.wDay = 15;
    r.m_time.wHour = 12;
    r.m_time.wMinute = static_cast<std::uint16_t>(minute);
    r.m_time.wSecond = 56;
    r.m_timeKey = MemoryTimeKey(r.m_time);
    return r;
}

CMemoryRec TempAndHumidity(int minute, double t1, double rh) {
    CMemoryRec r = At(minute);
    r.m_hasT1 = r.m_hasRh = true;
    r.m_fine = true;
    r.m_t1 = t1;
    r.m_rh = rh;
    return r;
}

class MemoryExportTest : public testing::Test {
protected:
    MemoryExportTest() { std::setlocale(LC_TIME, "C"); }

    MemoryExportOptions Options(int separator) {
        MemoryExportOptions o;
        o.separator = separator;
        o.decimalPoint = ",";
        return o;
    }
};

TEST_F(MemoryExportTest, BinaryModeByExtensionInAnyCase) {
    EXPECT_TRUE(IsBinaryExportPath("Dane.TRD"));
    EXPECT_TRUE(IsBinaryExportPath("/home/user/dane.trd"));
    EXPECT_TRUE(IsBinaryExportPath(".Trd"));
    EXPECT_FALSE(IsBinaryExportPath("trd"));
    EXPECT_FALSE(IsBinaryExportPath("dane.trdx"));
    EXPECT_FALSE(IsBinaryExportPath("dane.csv"));
    EXPECT_FALSE(IsBinaryExportPath(""));
}

TEST_F(MemoryExportTest, HeaderLineAtEveryChangeOfQuantities) {
    std::vector<CMemoryRec> records = {TempAndHumidity(34, 21.5, 45.25), TempAndHumidity(35, -3.456, 0)};
    records[1].m_errRh = true;
    records.push_back(At(36));
    records[2].m_hasT1 = true;
    records[2].m_t1 = 7.25;  // temperature only, 0.1 resolution
    records.push_back(TempAndHumidity(37, 1.0, 2.0));
    const std::vector<std::string> lines = MemoryExportTextLines(records, Options(2));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Data i Godzina   ;T1 °C;RH %\r\n03/15/24 12:34:56;21,50;45,2\r\n");
    EXPECT_EQ(lines[1], "03/15/24 12:35:56;-3,46;???\r\n");
    EXPECT_EQ(lines[2], "Data i Godzina   ;T1 °C\r\n03/15/24 12:36:56;7,2\r\n");
    EXPECT_EQ(lines[3], "Data i Godzina   ;T1 °C;RH %\r\n03/15/24 12:37:56;1,00;2,0\r\n");
}

TEST_F(MemoryExportTest, EveryQuantityInTheExportOrder) {
    CMemoryRec r = TempAndHumidity(0, 20.0, 50.0);
    r.m_hasT2 = r.m_hasP = r.m_hasDp = r.m_hasWb = true;
    r.m_t2 = 18.0;
    r.m_p = 1013.25;
    r.m_dp = 9.26533;
    r.m_wb = 11831.34;
    MemoryExportOptions o = Options(0);
    o.language = UiLanguage::English;
    o.decimalPoint = ".";
    EXPECT_EQ(MemoryExportTextLines({r}, o)[0],
              "Date and Time   \tT1 °C\tT2 °C\tRH %\tP hPa\tDP °C\tW. vap. ppm\r\n"
              "03/15/24 12:00:56\t20.00\t18.00\t50.0\t1013.2\t9.3\t11831\r\n");
}

TEST_F(MemoryExportTest, DecimalCommaIsQuotedUnderACommaSeparator) {
    EXPECT_EQ(MemoryExportTextLines({TempAndHumidity(1, 21.5, 45.0)}, Options(1))[0],
              "Data i Godzina   ,T1 °C,RH %\r\n03/15/24 12:01:56,\"21,50\",\"45,0\"\r\n");
}

struct CommentCase {
    const char* name;
    bool addComment;
    const char* comment;
    bool addSerial;
    int serial;
    const char* written;
};

class CommentTest : public MemoryExportTest, public testing::WithParamInterface<CommentCase> {};

TEST_P(CommentTest, CommentLinesOnlyWithTheCommentTicked) {
    const CommentCase& c = GetParam();
    MemoryExportOptions o = Options(0);
    o.addComment = c.addComment;
    o.comment = c.comment;
    o.addSerial = c.addSerial;
    o.panelSerial = c.serial;
    const std::vector<std::string> lines = MemoryExportTextLines({TempAndHumidity(1, 1, 1)}, o);
    const std::string before = lines.size() == 2 ? lines[0] : "";
    EXPECT_EQ(before, c.written);
    EXPECT_EQ(lines.back().rfind("Data i Godzina", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CommentTest,
    testing::Values(CommentCase{"CommentAndSerial", true, "Hala 3", true, 4321, "Hala 3\r\nPanel Koral nr 4321\r\n"},
                    CommentCase{"UnknownSerial", true, "Hala 3", true, 0, "Hala 3\r\nPanel Koral nr ???\r\n"},
                    CommentCase{"SerialWithoutText", true, "", true, 7, "Panel Koral nr 7\r\n"},
                    CommentCase{"TextOnly", true, "a\r\nb", false, 7, "a\r\nb\r\n"},
                    CommentCase{"EmptyComment", true, "", false, 7, ""},
                    CommentCase{"UntickedWritesNothing", false, "Hala 3", true, 4321, ""}),
    [](const testing::TestParamInfo<CommentCase>& p) { return std::string(p.param.name); });

TEST_F(MemoryExportTest, BinaryRecordGroupsFromTheMemory) {
    CMemoryRec r = TempAndHumidity(5, 21.456, 45.04);
    r.m_hasP = r.m_hasT2 = r.m_hasDp = r.m_hasWb = true;
    r.m_p = 1013.25;
    r.m_errT2 = true;  // left out
    r.m_dp = 9.1;
    r.m_wb = 1234.4;
    r.m_errWb = false;
    const BinaryRecord b = MemoryBinaryRecord(r, 4321);
    EXPECT_EQ(b.time, (RecordTime{2024, 3, 15, 12, 5, 56}));
    const std::vector<BinaryGroup> want = {
        {18, 4321, 30, "21.46", 1}, {18, 4321, 26, "45.0", 1}, {18, 4321, 27, "1013.2", 1},
        {18, 4321, 24, "9.1", 1},   {18, 4321, 23, "1234", 1},
    };
    EXPECT_EQ(b.groups, want);
    r.m_fine = false;
    r.m_errDp = true;
    const BinaryRecord coarse = MemoryBinaryRecord(r, 4321);
    EXPECT_EQ(coarse.groups.front().value, "21.5");
    EXPECT_EQ(coarse.groups.size(), 4u);
}

// ------------------------------------------------------------ files

TEST_F(MemoryExportTest, TextFileIsWrittenAndAppendedOrReplaced) {
    test::TempFolder folder;
    const std::string path = folder.File("pamiec.csv");
    const std::vector<CMemoryRec> records = {TempAndHumidity(1, 21.5, 45.0)};
    const std::string expected = "Data i Godzina   ;T1 °C;RH %\r\n03/15/24 12:01:56;21,50;45,0\r\n";
    int asked = 0;
    const auto append = [&] { return ++asked, true; };
    EXPECT_EQ(ExportMemory(path, records, Options(2), append), MemoryExportResult::Written);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(test::ReadFile(path), expected);
    EXPECT_EQ(ExportMemory(path, records, Options(2), append), MemoryExportResult::Written);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::ReadFile(path), expected + expected);
    EXPECT_EQ(ExportMemory(path, records, Options(2), [] { return false; }), MemoryExportResult::Written);
    EXPECT_EQ(test::ReadFile(path), expected);
}

TEST_F(MemoryExportTest, TrdFileReadsBackThroughTheBinaryReader) {
    test::TempFolder folder;
    const std::string path = folder.File("Dane.TRD");
    std::vector<CMemoryRec> records = {TempAndHumidity(1, 21.5, 45.0), TempAndHumidity(2, 22.5, 0)};
    records[1].m_errRh = true;
    ASSERT_EQ(ExportMemory(path, records, Options(1), [] { return true; }), MemoryExportResult::Written);
    const std::vector<ReadRecord> read = ReadBinaryRecords(test::ReadFile(path));
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(read[i].sound) << read[i].problem;
        EXPECT_EQ(read[i].record, MemoryBinaryRecord(records[i], 0));
    }
    EXPECT_EQ(read[1].record.groups.size(), 1u);  // humidity in error: no group
}

// A file that cannot grow (the size limit of the process stands in for a
// full disk) is reported, and holds whole lines only.
int ExportUnderSizeLimit(const std::string& path, bool binary) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    std::vector<CMemoryRec> records;
    for (int i = 0; i < 100; ++i) records.push_back(TempAndHumidity(i % 60, 20.0 + i, 40.0));
    MemoryExportOptions o;
    const MemoryExportResult result = ExportMemory(path + (binary ? ".trd" : ".csv"), records, o, [] { return true; });
    if (result != MemoryExportResult::WriteFailed) return 3;
    const std::string written = test::ReadFile(path + (binary ? ".trd" : ".csv"));
    if (written.empty() || written.size() > 1000) return 4;
    if (!binary && written.substr(written.size() - 2) != "\r\n") return 5;
    return 0;
}

TEST_F(MemoryExportTest, FailedWriteIsReported) {
    test::TempFolder folder;
    EXPECT_EXIT(std::exit(ExportUnderSizeLimit(folder.File("text"), false)), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(ExportUnderSizeLimit(folder.File("binary"), true)), testing::ExitedWithCode(0), "");
}

TEST_F(MemoryExportTest, FileThatCannotBeOpenedIsReported) {
    test::TempFolder folder;
    EXPECT_EQ(ExportMemory(folder.File("missing/x.csv"), {}, Options(0), [] { return true; }),
              MemoryExportResult::CannotOpen);
    EXPECT_EQ(ExportMemory(folder.Path().string(), {}, Options(0), [] { return true; }),
              MemoryExportResult::CannotOpen);
}

}  // namespace
}  // namespace koral
