// The chart program's window on the offscreen platform: a known file gives
// its series, axes and gaps; a followed file extends the chart; the drawn
// lines keep the lowest and highest record; files side by side and
// overlaid; a file that is no recording is refused naming its line; the
// exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "TrendChartView.h"
#include "TrendSamples.h"
#include "TrendoTexts.h"
#include "TrendoWindow.h"
#include "common/TempFolder.h"

namespace koral::trendo {
namespace {

using Q = Quantity;

class TrendoWindowTest : public testing::Test {
protected:
    std::string Write(const std::string& name, std::string_view bytes, bool append = false) {
        const std::string path = (m_folder.Path() / name).string();
        std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::string Csv(const std::vector<CMemoryRec>& records) {
        MemoryExportOptions options;
        options.separator = 2;
        return test::ExportText(records, options);
    }
    test::TempFolder m_folder;
};

// The drawn points of a layer's quantity, gaps left out.
std::vector<QPointF> DrawnPoints(const CTrendChartView& chart, std::size_t layer, Q q) {
    std::vector<QPointF> points;
    for (const QLineSeries* piece : chart.Pieces(layer, q)) {
        for (const QPointF& p : piece->points()) points.push_back(p);
    }
    return points;
}

TEST_F(TrendoWindowTest, AKnownFileGivesItsSeriesAxesAndGaps) {
    // 100 records a minute apart; every tenth humidity in error.
    const auto records = test::SampleRecords(100, CalendarSeconds(2026, 11, 3, 8, 0, 0), 60, 10);
    const std::string path = Write("known.csv", Csv(records));
    CTrendoWindow window;
    window.resize(1000, 700);
    ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
    ASSERT_EQ(window.Charts().size(), 1u);
    const CTrendChartView& chart = *window.Charts().front();

    // The time axis spans the file (08:00 ... 09:39) widened to quarter hours;
    // the axes are those of its units.
    EXPECT_EQ(chart.TimeAxis()->min().toSecsSinceEpoch(), CalendarSeconds(2026, 11, 3, 8, 0, 0));
    EXPECT_EQ(chart.TimeAxis()->max().toSecsSinceEpoch(), CalendarSeconds(2026, 11, 3, 9, 45, 0));
    EXPECT_EQ(chart.TimeAxis()->tickCount(), 8);
    for (UnitKind unit : {UNIT_CELSIUS, UNIT_PERCENT, UNIT_HPA, UNIT_PPM}) EXPECT_NE(chart.AxisOf(unit), nullptr);

    // Each record is drawn (100 < two per pixel column): temperature 1 in one
    // line, humidity broken at each of its ten gaps (the last one ends it).
    ASSERT_EQ(chart.Pieces(0, Q::Temp1).size(), 1u);
    EXPECT_EQ(DrawnPoints(chart, 0, Q::Temp1).size(), 100u);
    EXPECT_EQ(chart.Pieces(0, Q::Humidity).size(), 10u);
    EXPECT_EQ(DrawnPoints(chart, 0, Q::Humidity).size(), 90u);
    EXPECT_DOUBLE_EQ(DrawnPoints(chart, 0, Q::Pressure).front().y(), static_cast<float>(records[0].m_p));
    // The derived dew point is there but waits to be ticked.
    EXPECT_TRUE(window.File(0).Table().Derived(Q::DewPoint));
    EXPECT_TRUE(chart.Pieces(0, Q::DewPoint).empty());
    window.SetShown(Q::DewPoint, true);
    EXPECT_FALSE(window.Charts().front()->Pieces(0, Q::DewPoint).empty());
    window.SetShown(Q::Temp2, false);
    EXPECT_TRUE(window.Charts().front()->Pieces(0, Q::Temp2).empty());

    // The statistics of the visible range, with the time above a limit.
    window.SetLimit(UNIT_CELSIUS, 21.0);
    const QTableWidget* table = window.StatisticsTable();
    bool found = false;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 1)->text() != QuantityName(Q::Temp1)) continue;
        found = true;
        const auto [low, high] = std::minmax_element(records.begin(), records.end(),
                                                     [](const auto& a, const auto& b) { return a.m_t1 < b.m_t1; });
        EXPECT_TRUE(table->item(r, 2)->text().startsWith(QString::number(low->m_t1, 'f', 2)));
        EXPECT_TRUE(table->item(r, 3)->text().startsWith(QString::number(high->m_t1, 'f', 2)));
        EXPECT_TRUE(table->item(r, 5)->text().startsWith(QStringLiteral("21.00")));
        EXPECT_FALSE(table->item(r, 6)->text().isEmpty());
    }
    EXPECT_TRUE(found);

    // The readout names the time and the values under the cursor.
    const QString readout = chart.ReadoutAt(static_cast<double>(CalendarSeconds(2026, 11, 3, 8, 9, 30)));
    EXPECT_TRUE(readout.startsWith(QStringLiteral("03.11.2026 08:09:30"))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("???")));  // the tenth record's humidity
}

TEST_F(TrendoWindowTest, FollowingAFileAppendsWhatWasWrittenAfterOpening) {
    const auto records = test::SampleRecords(60, CalendarSeconds(2026, 11, 3, 8, 0, 0), 30);
    const std::string bytes = test::ExportBinary(records);
    const std::size_t half = test::ExportBinary({records.begin(), records.begin() + 30}).size();
    const std::string path = Write("live.trd", std::string_view(bytes).substr(0, half + 7));  // and a part record
    CTrendoWindow window;
    window.resize(1000, 700);
    ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
    EXPECT_EQ(window.File(0).Table().Size(), 30u);
    EXPECT_EQ(window.File(0).Report().damaged, 0u);
    EXPECT_FALSE(window.PollFiles());

    Write("live.trd", std::string_view(bytes).substr(half + 7), true);
    EXPECT_TRUE(window.PollFiles());
    EXPECT_EQ(window.File(0).Table().Size(), 60u);
    // The chart showed the end, so it extends to the new end.
    const CTrendChartView& chart = *window.Charts().front();
    EXPECT_EQ(chart.Range().second, static_cast<double>(CalendarSeconds(2026, 11, 3, 8, 29, 30)));
    EXPECT_EQ(DrawnPoints(chart, 0, Q::Temp1).size(), 60u);
}

TEST_F(TrendoWindowTest, AFileLastWrittenLongAgoIsFollowedOnlyWhenAskedTo) {
    // A recording every hour: its file may be an hour old when the chart opens.
    const auto records = test::SampleRecords(4, CalendarSeconds(2026, 11, 3, 8, 0, 0), 3600);
    const std::string bytes = test::ExportBinary(records);
    const std::size_t first = test::ExportBinary({records.begin(), records.begin() + 3}).size();
    for (const Follow follow : {Follow::Recent, Follow::All}) {
        const std::string path = Write("hourly.trd", std::string_view(bytes).substr(0, first));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        CTrendoWindow window;
        ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true, follow).isEmpty());
        EXPECT_EQ(window.File(0).Table().Size(), 3u);
        Write("hourly.trd", std::string_view(bytes).substr(first), true);
        EXPECT_EQ(window.PollFiles(), follow == Follow::All);
        EXPECT_EQ(window.File(0).Table().Size(), follow == Follow::All ? 4u : 3u);
    }
}

TEST_F(TrendoWindowTest, TheDrawnLineKeepsTheLowestAndHighestRecord) {
    auto records = test::SampleRecords(20000, CalendarSeconds(2026, 1, 1, 0, 0, 0), 30);
    records[12345].m_t1 = -38.5;  // one spike each way, far between pixel columns
    records[777].m_t1 = 79.25;
    records[777].m_fine = true;
    const std::string path = Write("year.trd", test::ExportBinary(records));
    CTrendoWindow window;
    window.resize(900, 600);
    ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
    const std::vector<QPointF> points = DrawnPoints(*window.Charts().front(), 0, Q::Temp1);
    EXPECT_LT(points.size(), 6000u);  // a few per pixel column, not 20000
    const auto has = [&](std::size_t i) {
        const double x =
            static_cast<double>(CalendarSeconds(2026, 1, 1, 0, 0, 0) + 30 * static_cast<std::int64_t>(i)) * 1000;
        return std::any_of(points.begin(), points.end(),
                           [&](const QPointF& p) { return p.x() == x && std::fabs(p.y() - records[i].m_t1) < 1e-4; });
    };
    EXPECT_TRUE(has(12345));
    EXPECT_TRUE(has(777));
    EXPECT_TRUE(has(0));
    EXPECT_TRUE(has(records.size() - 1));
}

TEST_F(TrendoWindowTest, FilesSideBySideOrOverlaidByClockOrAtTheirStarts) {
    const std::string first = Write("a.csv", Csv(test::SampleRecords(50, CalendarSeconds(2026, 11, 3, 8, 0, 0), 60)));
    const std::string second =
        Write("b.trd", test::ExportBinary(test::SampleRecords(50, CalendarSeconds(2026, 11, 5, 8, 0, 0), 60)));
    CTrendoWindow window;
    window.resize(1000, 800);
    window.OpenFiles({QString::fromStdString(first), QString::fromStdString(second)}, true);
    ASSERT_EQ(window.Charts().size(), 2u);
    // Side by side, both show the same clock time.
    EXPECT_EQ(window.Charts()[0]->Range(), window.Charts()[1]->Range());

    window.SetArrangement(Arrangement::OverlayClock);
    ASSERT_EQ(window.Charts().size(), 1u);
    ASSERT_EQ(window.Charts()[0]->Layers().size(), 2u);
    EXPECT_EQ(window.Charts()[0]->Layers()[1].offset, 0);

    window.SetArrangement(Arrangement::OverlayStart);
    const CTrendChartView& chart = *window.Charts()[0];
    EXPECT_EQ(chart.Layers()[1].offset, -2.0 * 86400);
    EXPECT_EQ(DrawnPoints(chart, 1, Q::Temp1).front().x(), DrawnPoints(chart, 0, Q::Temp1).front().x());
}

TEST_F(TrendoWindowTest, AFileThatIsNoRecordingIsRefusedNamingItsLine) {
    const std::string path = Write("other.csv", "time;temperature\r\n2026-11-03 08:00:00;21.4\r\n");
    const std::string good = Write("good.csv", Csv(test::SampleRecords(5, CalendarSeconds(2026, 11, 3, 8, 0, 0), 60)));
    CTrendoWindow window;
    const QStringList problems = window.OpenFiles({QString::fromStdString(path), QString::fromStdString(good)}, true);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Line 2 could not be read"))) << problems[0].toStdString();
    EXPECT_EQ(window.FileCount(), 1u);
}

TEST_F(TrendoWindowTest, ExportsTheVisibleRange) {
    const auto records = test::SampleRecords(120, CalendarSeconds(2026, 11, 3, 8, 0, 0), 60, 9);
    const std::string path = Write("known.trd", test::ExportBinary(records));
    CTrendoWindow window;
    window.resize(1000, 700);
    window.OpenFiles({QString::fromStdString(path)}, true);
    window.Charts().front()->SetRange(static_cast<double>(CalendarSeconds(2026, 11, 3, 8, 30, 0)),
                                      static_cast<double>(CalendarSeconds(2026, 11, 3, 8, 59, 0)));
    const QString csv = QString::fromStdString((m_folder.Path() / "range.csv").string());
    ASSERT_TRUE(window.ExportCsv(csv));
    CTrendFile back(csv.toStdString(), LocaleDateOrder());
    back.Poll();
    back.Finish();
    EXPECT_FALSE(back.Report().Refused());
    EXPECT_EQ(back.Report().damaged, 0u);
    ASSERT_EQ(back.Table().Size(), 30u);
    EXPECT_EQ(back.Table().Times().front(), CalendarSeconds(2026, 11, 3, 8, 30, 0));
    EXPECT_FLOAT_EQ(back.Table().Values(Q::Temp1).front(), static_cast<float>(records[30].m_t1));
    EXPECT_TRUE(std::isnan(back.Table().Values(Q::Humidity)[5]));  // record 35 is in error

    const QString png = QString::fromStdString((m_folder.Path() / "chart.png").string());
    const QString pdf = QString::fromStdString((m_folder.Path() / "chart.pdf").string());
    ASSERT_TRUE(window.ExportPng(png));
    ASSERT_TRUE(window.ExportPdf(pdf));
    EXPECT_GT(QFileInfo(png).size(), 1000);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

}  // namespace
}  // namespace koral::trendo

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
