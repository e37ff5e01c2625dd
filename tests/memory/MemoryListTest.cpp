// The memory list's columns and cell texts, the used-memory figure and the
// memory dump file.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "memory/MemoryDownload.h"
#include "memory/MemoryDump.h"
#include "memory/MemoryList.h"

namespace koral {
namespace {

using C = MemoryColumn;

std::vector<C> Columns(int firmware, bool dp, bool wb) {
    std::vector<C> out;
    for (const MemoryColumnInfo& info : MemoryListColumns(firmware, dp, wb)) out.push_back(info.column);
    return out;
}

TEST(MemoryListTest, ColumnsFollowFirmwareAndChoices) {
    EXPECT_EQ(Columns(128, false, false),
              (std::vector<C>{C::Number, C::Time, C::Temp1, C::Temp2, C::Humidity, C::Pressure}));
    EXPECT_EQ(Columns(127, true, true),
              (std::vector<C>{C::Number, C::Time, C::Temp1, C::Humidity, C::Pressure, C::DewPoint, C::Vapour}));
    EXPECT_EQ(Columns(218, false, true),
              (std::vector<C>{C::Number, C::Time, C::Temp1, C::Temp2, C::Humidity, C::Pressure, C::Vapour}));
    const std::vector<MemoryColumnInfo> full = MemoryListColumns(218, true, true);
    ASSERT_EQ(full.size(), 8u);
    const int ids[] = {167, 168, 169, 170, 171, 172, 173, 174};
    const int widths[] = {39, 105, 68, 68, 70, 70, 70, 70};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(full[i].captionId, ids[i]);
        EXPECT_EQ(full[i].width, widths[i]);
    }
    // Below 1.28 humidity follows temperature 1 in the third width.
    EXPECT_EQ(MemoryListColumns(127, false, false)[3].width, 68);
}

TEST(MemoryListTest, CellTexts) {
    CMemoryRec r;
    r.m_hasT1 = r.m_hasRh = r.m_hasP = r.m_hasDp = r.m_hasWb = true;
    r.m_fine = true;
    r.m_t1 = -3.456;
    r.m_errRh = true;
    r.m_p = 1013.25;
    r.m_dp = 9.26;
    r.m_wb = 11831.5;
    r.m_errWb = false;
    const auto cell = [&](C c) { return MemoryCellText(r, 7, c, ",", "Błąd pomiaru"); };
    EXPECT_EQ(cell(C::Number), "7");
    EXPECT_EQ(cell(C::Temp1), "-3,46");
    EXPECT_EQ(cell(C::Temp2), "");  // not recorded
    EXPECT_EQ(cell(C::Humidity), "Błąd pomiaru");
    EXPECT_EQ(cell(C::Pressure), "1013,2");
    EXPECT_EQ(cell(C::DewPoint), "9,3");
    EXPECT_EQ(cell(C::Vapour), "11832");
    r.m_fine = false;
    EXPECT_EQ(cell(C::Temp1), "-3,5");
    r.m_errDp = true;
    EXPECT_EQ(cell(C::DewPoint), "Błąd pomiaru");
}

TEST(MemoryListTest, TimeCellIsTheLocalesDateAndTime) {
    std::setlocale(LC_TIME, "C");
    CMemoryRec r;
    r.m_time.wYear = 2024;
    r.m_time.wMonth = 2;
    r.m_time.wDay = 29;
    r.m_time.wHour = 7;
    r.m_time.wMinute = 5;
    r.m_time.wSecond = 9;
    EXPECT_EQ(MemoryCellText(r, 1, C::Time, ".", ""), "02/29/24 07:05:09");
}

struct PercentCase {
    int used;
    int pages;
    double percent;
};

TEST(UsedMemoryTest, PercentIsLimitedToTheRange) {
    const PercentCase cases[] = {
        {0, 4, 0.0},      {1, 4, 0.0},   {257, 4, 25.0}, {1 + 4 * 256, 4, 100.0},
        {5000, 4, 100.0}, {100, 0, 0.0}, {129, 1, 50.0},
    };
    for (const PercentCase& c : cases) {
        EXPECT_DOUBLE_EQ(UsedMemoryPercent(c.used, c.pages), c.percent) << c.used << "/" << c.pages;
    }
    EXPECT_EQ(UsedMemoryText("Zajęte miejsce w pamięci:", 12.345, ","), "Zajęte miejsce w pamięci: 12,3%");
    EXPECT_EQ(UsedMemoryText("Memory used:", 100.0, "."), "Memory used: 100.0%");
}

// ------------------------------------------------------------ dump

TEST(MemoryDumpTest, HexBytesWithALineEndAfterEveryPage) {
    std::vector<std::uint8_t> bytes(257);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    const std::string text = MemoryDumpText(bytes);
    EXPECT_EQ(text.substr(0, 12), "00 01 02 03 ");
    EXPECT_EQ(text.substr(255 * 3, 5), "FF \r\n");
    EXPECT_EQ(text.substr(256 * 3 + 2), "00 ");
    EXPECT_EQ(text.size(), 257u * 3 + 2);
    EXPECT_EQ(MemoryDumpText({}), "");
}

TEST(MemoryDumpTest, WritesAndReplacesTheFile) {
    test::TempFolder folder;
    const std::string path = folder.File(kMemoryDumpFileName);
    test::WriteFile(path, std::string(5000, 'x'));
    const std::vector<std::uint8_t> bytes{0xAB, 0x0C};
    ASSERT_TRUE(WriteMemoryDump(path, bytes));
    EXPECT_EQ(test::ReadFile(path), "AB 0C ");
}

TEST(MemoryDumpTest, ReportsAFileThatCannotBeCreated) {
    test::TempFolder folder;
    EXPECT_FALSE(WriteMemoryDump(folder.File("missing/" + std::string(kMemoryDumpFileName)), {}));
}

}  // namespace
}  // namespace koral
