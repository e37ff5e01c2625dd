// The exports that stand alone: a picture (PNG) or report (PDF, print) that
// says what it shows without the program: the title, the files, the time
// range, the legend, the charts as vectors where the device takes them, and
// (PDF, print) the statistics table whole, over as many pages as it needs.
#pragma once

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <vector>

class QImage;
class QPagedPaintDevice;
class QPainter;

namespace koral::trendo {

class CTrendChartView;

struct ReportContent {
    QString title;
    QStringList files;
    QString range;
    struct LegendEntry {
        QString name;
        QColor color;
    };
    std::vector<LegendEntry> legend;
    std::vector<CTrendChartView*> charts;
    QStringList tableHeader;
    std::vector<QStringList> tableRows;
};

// A picture written as PNG, compressed quickly: a chart of flat colours
// takes a tenth of the time for a file a little larger.
bool SavePng(const QImage& image, const QString& path);
bool WritePngReport(const QString& path, const ReportContent& content);
bool WritePdfReport(const QString& path, const ReportContent& content, const QPageLayout& layout);
// Paints the report on a printer or other paged device.
bool PaintPagedReport(QPagedPaintDevice& device, const ReportContent& content);

// A4 landscape with 10 mm margins.
QPageLayout DefaultPageLayout();

}  // namespace koral::trendo
