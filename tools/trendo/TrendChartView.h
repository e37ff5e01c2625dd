// One chart of the chart program: the records of one or more files over a
// time axis, one value axis per unit, one line per file and quantity drawn
// from the min/max decimation of the visible range (recomputed on every zoom
// and pan, so a year of records stays fluid), breaks where a value is
// missing, a limit line per axis, zoom with a rubber band and the wheel, pan
// with the right button or the arrow keys, a cursor readout.
#pragma once

#include <QChartView>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QValueAxis>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "trend/Decimation.h"
#include "trend/TrendFile.h"

namespace koral::trendo {

struct TrendLayer {
    const CTrendTable* table = nullptr;  // owned by the window
    QString label;
    double offset = 0;  // seconds added to the file's times on this chart
    int style = 0;      // line style of an overlaid file
};

struct StatisticsRow {
    QString file;
    Quantity quantity;
    SeriesStatistics statistics;
    bool hasLimit = false;
};

// The line colour of each quantity.
QColor QuantityColor(Quantity q);
// Units in the order their axes are placed: left, right, left, right.
inline constexpr std::array<UnitKind, 4> kUnits = {UNIT_CELSIUS, UNIT_PERCENT, UNIT_HPA, UNIT_PPM};

class CTrendChartView : public QChartView {
    Q_OBJECT
public:
    explicit CTrendChartView(QWidget* parent = nullptr);

    void SetLayers(std::vector<TrendLayer> layers);
    const std::vector<TrendLayer>& Layers() const { return m_layers; }
    void SetShown(Quantity q, bool shown);
    bool Shown(Quantity q) const { return m_shown[static_cast<std::size_t>(IndexOf(q))]; }
    void SetLimit(UnitKind unit, std::optional<double> limit);
    std::optional<double> Limit(UnitKind unit) const;

    // Times are calendar seconds of the chart (file time + layer offset).
    void ResetRange();
    void SetRange(double from, double to);
    std::pair<double, double> Range() const { return {m_from, m_to}; }
    std::pair<double, double> DataRange() const;
    // The files grew: stays at the end when it showed the end before.
    void DataChanged(double previousDataEnd);
    // Zooms by `factor` (below 1: in) around the chart time `centre`.
    void Zoom(double factor, double centre);
    void Pan(double fraction);

    std::vector<StatisticsRow> Statistics() const;
    // What the readout shows at the chart time `time`.
    QString ReadoutAt(double time) const;

    // The drawn line pieces of a layer's quantity (for tests).
    std::vector<const QLineSeries*> Pieces(std::size_t layer, Quantity q) const;
    const QValueAxis* AxisOf(UnitKind unit) const;
    const QDateTimeAxis* TimeAxis() const { return m_timeAxis; }

signals:
    void RangeChanged(double from, double to);
    void Readout(const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line {
        std::vector<QLineSeries*> pieces;
    };
    void Rebuild();
    void UpdateSeries();
    void OnAxisRange(const QDateTime& min, const QDateTime& max);
    double TimeAt(const QPointF& viewPos) const;
    Line& LineOf(std::size_t layer, Quantity q);
    int Columns() const;

    std::vector<TrendLayer> m_layers;
    std::array<bool, kQuantityCount> m_shown;
    std::map<UnitKind, std::optional<double>> m_limits;
    QDateTimeAxis* m_timeAxis = nullptr;
    std::map<UnitKind, QValueAxis*> m_axes;
    std::map<UnitKind, QLineSeries*> m_limitLines;
    std::map<std::pair<std::size_t, int>, Line> m_lines;
    QGraphicsLineItem* m_cursor = nullptr;
    double m_from = 0, m_to = 1;
    bool m_updating = false;
    bool m_panning = false;
    QPoint m_panStart;
    double m_panFrom = 0, m_panTo = 0;
};

}  // namespace koral::trendo
