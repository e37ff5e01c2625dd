// The chart program's window: the opened files, the legend that shows and
// hides each quantity, the charts (one per file side by side, or all files
// overlaid by clock time or aligned at their starts), the statistics of the
// visible range, following files that grow, and the exports.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "TrendChartView.h"
#include "trend/TrendFile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QTableWidget;
class QAction;

namespace koral::trendo {

enum class Arrangement { SideBySide = 0, OverlayClock = 1, OverlayStart = 2 };

// Which opened files are read on as they grow: those written to in the last
// two minutes, or every one (the files the program is recording into, which
// may be written only once an hour).
enum class Follow { Recent, All };

class CTrendoWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CTrendoWindow(QWidget* parent = nullptr);
    ~CTrendoWindow() override;

    // Opens the files; a file that is no recording is reported and left out.
    // Returns the messages of the files left out (also shown unless `quiet`).
    QStringList OpenFiles(const QStringList& paths, bool quiet = false, Follow follow = Follow::Recent);
    // Reads what the followed files gained; true when anything changed.
    bool PollFiles();
    void SetArrangement(Arrangement arrangement);
    void SetLimit(UnitKind unit, std::optional<double> limit);
    void SetShown(Quantity q, bool shown);

    bool ExportPng(const QString& path);
    bool ExportPdf(const QString& path);
    bool ExportCsv(const QString& path);

    const std::vector<CTrendChartView*>& Charts() const { return m_charts; }
    std::size_t FileCount() const { return m_files.size(); }
    const CTrendFile& File(std::size_t i) const { return *m_files[i]; }
    QTableWidget* StatisticsTable() const { return m_statistics; }
    QString StatusText() const;

private:
    void BuildCharts();
    void BuildLegend();
    void UpdateStatistics();
    void ChooseFiles();
    void EditLimits();
    void ExportAs(const QString& filter, bool (CTrendoWindow::*writer)(const QString&));
    QString RangeText() const;

    std::vector<std::unique_ptr<CTrendFile>> m_files;
    std::vector<bool> m_following;  // a file still being written
    std::vector<CTrendChartView*> m_charts;
    Arrangement m_arrangement = Arrangement::SideBySide;
    std::array<bool, kQuantityCount> m_shown;
    std::array<bool, kQuantityCount> m_seen{};  // in the legend before
    std::map<UnitKind, std::optional<double>> m_limits;
    QWidget* m_legend = nullptr;
    QSplitter* m_chartArea = nullptr;
    QTableWidget* m_statistics = nullptr;
    QLabel* m_readout = nullptr;
    QComboBox* m_arrangementBox = nullptr;
    QAction* m_follow = nullptr;
    QTimer m_pollTimer;
    QString m_damagedText;
};

}  // namespace koral::trendo
