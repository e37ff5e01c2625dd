#include "TrendoWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "TrendoTexts.h"
#include "protocol/SystemTime.h"
#include "record/TextRecord.h"
#include "resources/StringTable.h"

namespace koral::trendo {
namespace {

// How often a followed file is looked at: a new record shows within a second.
constexpr int kPollMilliseconds = 500;
// A file written to within this time is taken to be still recording.
constexpr qint64 kRecordingAgeSeconds = 120;

QColor FromColorRef(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QString DurationText(double seconds) {
    const auto total = static_cast<qint64>(std::llround(seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString ChartTimeText(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000))
        .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// The order of the columns of the program's text file.
constexpr std::array<std::pair<Quantity, int>, kQuantityCount> kCsvColumns = {{
    {Quantity::Temp1, 160},
    {Quantity::Temp2, 161},
    {Quantity::Pressure, 163},
    {Quantity::Humidity, 164},
    {Quantity::DewPoint, 162},
    {Quantity::Vapour, 165},
}};

}  // namespace

CTrendoWindow::CTrendoWindow(QWidget* parent) : QMainWindow(parent) {
    m_shown.fill(true);
    setWindowTitle(T(Text::WindowTitle));
    auto* tools = addToolBar(T(Text::WindowTitle));
    tools->setMovable(false);
    connect(tools->addAction(T(Text::Open)), &QAction::triggered, this, &CTrendoWindow::ChooseFiles);
    connect(tools->addAction(T(Text::ResetZoom)), &QAction::triggered, this, [this] {
        for (CTrendChartView* chart : m_charts) chart->ResetRange();
    });
    m_follow = tools->addAction(T(Text::Follow));
    m_follow->setCheckable(true);
    m_follow->setChecked(true);
    m_arrangementBox = new QComboBox;
    m_arrangementBox->addItems({T(Text::SideBySide), T(Text::OverlayClock), T(Text::OverlayStart)});
    tools->addWidget(m_arrangementBox);
    connect(m_arrangementBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetArrangement(static_cast<Arrangement>(index)); });
    connect(tools->addAction(T(Text::Limits)), &QAction::triggered, this, &CTrendoWindow::EditLimits);
    connect(tools->addAction(T(Text::ExportPng)), &QAction::triggered, this,
            [this] { ExportAs(QStringLiteral("PNG (*.png)"), &CTrendoWindow::ExportPng); });
    connect(tools->addAction(T(Text::ExportPdf)), &QAction::triggered, this,
            [this] { ExportAs(QStringLiteral("PDF (*.pdf)"), &CTrendoWindow::ExportPdf); });
    connect(tools->addAction(T(Text::ExportCsv)), &QAction::triggered, this,
            [this] { ExportAs(QStringLiteral("CSV (*.csv)"), &CTrendoWindow::ExportCsv); });

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    m_legend = new QWidget;
    new QHBoxLayout(m_legend);
    m_legend->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_legend);
    m_chartArea = new QSplitter(Qt::Vertical);
    layout->addWidget(m_chartArea, 1);
    m_statistics = new QTableWidget(0, 8);
    m_statistics->setHorizontalHeaderLabels({T(Text::StatFile), T(Text::StatQuantity), T(Text::StatMinimum),
                                             T(Text::StatMaximum), T(Text::StatMean), T(Text::StatLimit),
                                             T(Text::StatAbove), T(Text::StatBelow)});
    m_statistics->verticalHeader()->hide();
    m_statistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_statistics->horizontalHeader()->setStretchLastSection(true);
    m_statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statistics->setMaximumHeight(150);
    layout->addWidget(m_statistics);
    setCentralWidget(central);
    m_readout = new QLabel;
    statusBar()->addWidget(m_readout, 1);

    m_pollTimer.setInterval(kPollMilliseconds);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_follow->isChecked()) PollFiles();
    });
    m_pollTimer.start();
    resize(1100, 750);
}

CTrendoWindow::~CTrendoWindow() = default;

QStringList CTrendoWindow::OpenFiles(const QStringList& paths, bool quiet, Follow follow) {
    QStringList problems;
    QStringList damaged;
    const DateOrder order = LocaleDateOrder();
    for (const QString& path : paths) {
        auto file = std::make_unique<CTrendFile>(path.toStdString(), order);
        file->Poll();
        const QFileInfo info(path);
        const bool recording =
            follow == Follow::All || info.lastModified().secsTo(QDateTime::currentDateTime()) < kRecordingAgeSeconds;
        if (!recording) file->Finish();
        const TrendReadReport report = file->Report();
        if (report.Refused()) {
            problems << T(Text::CannotRead).arg(path) + QStringLiteral("\n") +
                            QString::fromStdString(
                                RefusalText(report, IsPolish() ? UiLanguage::Polish : UiLanguage::English));
            continue;
        }
        if (report.damaged > 0) {
            damaged << T(Text::Damaged).arg(info.fileName()).arg(report.damaged).arg(report.firstDamaged);
        }
        m_files.push_back(std::move(file));
        m_following.push_back(recording);
    }
    m_damagedText = damaged.join(QStringLiteral("; "));
    if (!problems.isEmpty() && !quiet)
        QMessageBox::warning(this, T(Text::WindowTitle), problems.join(QStringLiteral("\n\n")));
    BuildLegend();
    BuildCharts();
    m_readout->setText(m_damagedText);
    return problems;
}

bool CTrendoWindow::PollFiles() {
    std::vector<double> ends;
    for (CTrendChartView* chart : m_charts) ends.push_back(chart->DataRange().second);
    bool changed = false;
    std::array<bool, kQuantityCount> presentBefore{};
    for (const auto& file : m_files) {
        for (Quantity q : kAllQuantities)
            presentBefore[static_cast<std::size_t>(IndexOf(q))] |= file->Table().Present(q);
    }
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_following[i]) changed = m_files[i]->Poll() || changed;
    }
    if (!changed) return false;
    bool newQuantity = false;
    for (const auto& file : m_files) {
        for (Quantity q : kAllQuantities) {
            newQuantity |= file->Table().Present(q) && !presentBefore[static_cast<std::size_t>(IndexOf(q))];
        }
    }
    if (newQuantity) {
        BuildLegend();
        BuildCharts();
        return true;
    }
    for (std::size_t i = 0; i < m_charts.size(); ++i) m_charts[i]->DataChanged(ends[i]);
    UpdateStatistics();
    return true;
}

void CTrendoWindow::BuildLegend() {
    QLayout* layout = m_legend->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (Quantity q : kAllQuantities) {
        bool present = false, derived = false;
        for (const auto& file : m_files) {
            present |= file->Table().Present(q);
            derived |= file->Table().Derived(q);
        }
        if (!present) continue;
        const auto index = static_cast<std::size_t>(IndexOf(q));
        if (!m_seen[index]) {
            // What the files hold shows at once; a derived quantity waits to be ticked.
            m_seen[index] = true;
            m_shown[index] = !derived;
        }
        QString name = QuantityName(q) + QStringLiteral(" [") + UnitName(InfoOf(q).unit) + QStringLiteral("]");
        if (derived) name += QStringLiteral(" (") + T(Text::Derived) + QStringLiteral(")");
        auto* box = new QCheckBox(name);
        box->setChecked(m_shown[index]);
        // The legend wears the row colours of the main window, with the line's colour as its mark.
        QPixmap mark(18, 6);
        mark.fill(QuantityColor(q));
        box->setIcon(QIcon(mark));
        box->setStyleSheet(
            QStringLiteral("QCheckBox { background: %1; color: %2; padding: 3px 6px; border-radius: 3px; }")
                .arg(FromColorRef(InfoOf(q).defaultBackground).name(), FromColorRef(InfoOf(q).defaultText).name()));
        connect(box, &QCheckBox::toggled, this, [this, q](bool on) { SetShown(q, on); });
        layout->addWidget(box);
    }
    static_cast<QHBoxLayout*>(layout)->addStretch(1);
}

void CTrendoWindow::BuildCharts() {
    for (CTrendChartView* chart : m_charts) delete chart;
    m_charts.clear();
    const bool overlay = m_arrangement != Arrangement::SideBySide && m_files.size() > 1;
    std::vector<std::vector<TrendLayer>> charts;
    double firstStart = 0;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const CTrendTable& table = m_files[i]->Table();
        TrendLayer layer{&table, QFileInfo(QString::fromStdString(m_files[i]->Path())).fileName(), 0, 0};
        const double start = table.Empty() ? 0 : static_cast<double>(table.Times().front());
        if (i == 0) firstStart = start;
        if (overlay) {
            layer.style = static_cast<int>(i);
            if (m_arrangement == Arrangement::OverlayStart && !table.Empty()) layer.offset = firstStart - start;
            if (charts.empty()) charts.emplace_back();
            charts.front().push_back(layer);
        } else {
            charts.push_back({layer});
        }
    }
    for (auto& layers : charts) {
        auto* chart = new CTrendChartView;
        for (Quantity q : kAllQuantities) chart->SetShown(q, m_shown[static_cast<std::size_t>(IndexOf(q))]);
        for (const auto& [unit, limit] : m_limits) chart->SetLimit(unit, limit);
        chart->SetLayers(std::move(layers));
        if (chart->Layers().size() > 1 || m_files.size() > 1) {
            QStringList names;
            for (const TrendLayer& l : chart->Layers()) names << l.label;
            chart->chart()->setTitle(names.join(QStringLiteral("  /  ")));
        }
        connect(chart, &CTrendChartView::Readout, m_readout, &QLabel::setText);
        connect(chart, &CTrendChartView::RangeChanged, this, [this, chart](double from, double to) {
            // Side by side, the charts show the same stretch of clock time.
            static bool syncing = false;
            if (!syncing) {
                syncing = true;
                for (CTrendChartView* other : m_charts) {
                    if (other != chart) other->SetRange(from, to);
                }
                syncing = false;
            }
            UpdateStatistics();
        });
        m_chartArea->addWidget(chart);
        m_charts.push_back(chart);
    }
    // All charts start on the whole range of all files.
    if (m_charts.size() > 1) {
        double from = 1e300, to = -1e300;
        for (CTrendChartView* chart : m_charts) {
            from = std::min(from, chart->DataRange().first);
            to = std::max(to, chart->DataRange().second);
        }
        m_charts.front()->SetRange(from, to);
    }
    UpdateStatistics();
}

void CTrendoWindow::SetArrangement(Arrangement arrangement) {
    m_arrangement = arrangement;
    if (m_arrangementBox->currentIndex() != static_cast<int>(arrangement)) {
        m_arrangementBox->setCurrentIndex(static_cast<int>(arrangement));
    }
    BuildCharts();
}

void CTrendoWindow::SetLimit(UnitKind unit, std::optional<double> limit) {
    m_limits[unit] = limit;
    for (CTrendChartView* chart : m_charts) chart->SetLimit(unit, limit);
    UpdateStatistics();
}

void CTrendoWindow::SetShown(Quantity q, bool shown) {
    m_shown[static_cast<std::size_t>(IndexOf(q))] = shown;
    for (CTrendChartView* chart : m_charts) chart->SetShown(q, shown);
    UpdateStatistics();
}

void CTrendoWindow::UpdateStatistics() {
    m_statistics->setRowCount(0);
    for (CTrendChartView* chart : m_charts) {
        for (const StatisticsRow& row : chart->Statistics()) {
            const int r = m_statistics->rowCount();
            m_statistics->insertRow(r);
            const QString unit = UnitName(InfoOf(row.quantity).unit);
            const SeriesStatistics& s = row.statistics;
            const auto number = [&](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" ") + unit; };
            const QStringList cells = {
                row.file,
                QuantityName(row.quantity),
                s.count ? number(s.minimum) : T(Text::NoData),
                s.count ? number(s.maximum) : QString(),
                s.count ? number(s.mean) : QString(),
                row.hasLimit ? number(*m_limits[InfoOf(row.quantity).unit]) : QString(),
                row.hasLimit ? DurationText(s.secondsAbove) : QString(),
                row.hasLimit ? DurationText(s.secondsBelow) : QString(),
            };
            for (int c = 0; c < cells.size(); ++c) m_statistics->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
}

void CTrendoWindow::ChooseFiles() {
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, T(Text::OpenFilesTitle), QString(), T(Text::ChartFilesFilter));
    if (!paths.isEmpty()) OpenFiles(paths);
}

void CTrendoWindow::EditLimits() {
    QDialog dialog(this);
    dialog.setWindowTitle(T(Text::Limits));
    auto* form = new QFormLayout(&dialog);
    std::map<UnitKind, std::pair<QCheckBox*, QDoubleSpinBox*>> edits;
    for (UnitKind unit : kUnits) {
        if (m_charts.empty() || m_charts.front()->AxisOf(unit) == nullptr) continue;
        auto* on = new QCheckBox(T(Text::LimitFor).arg(UnitName(unit)));
        auto* value = new QDoubleSpinBox;
        value->setRange(-100000, 100000);
        value->setDecimals(1);
        const std::optional<double> limit = m_limits.count(unit) ? m_limits[unit] : std::nullopt;
        on->setChecked(limit.has_value());
        value->setValue(limit.value_or(0));
        form->addRow(on, value);
        edits[unit] = {on, value};
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const auto& [unit, edit] : edits) {
        SetLimit(unit, edit.first->isChecked() ? std::optional<double>(edit.second->value()) : std::nullopt);
    }
}

void CTrendoWindow::ExportAs(const QString& filter, bool (CTrendoWindow::*writer)(const QString&)) {
    const QString path = QFileDialog::getSaveFileName(this, T(Text::WindowTitle), QString(), filter);
    if (path.isEmpty()) return;
    if (!(this->*writer)(path)) QMessageBox::warning(this, T(Text::WindowTitle), T(Text::CannotWrite).arg(path));
}

QString CTrendoWindow::RangeText() const {
    if (m_charts.empty()) return {};
    const auto [from, to] = m_charts.front()->Range();
    return T(Text::Range) + QStringLiteral(": ") + ChartTimeText(from) + QStringLiteral(" - ") + ChartTimeText(to);
}

QString CTrendoWindow::StatusText() const { return m_readout->text(); }

bool CTrendoWindow::ExportPng(const QString& path) { return m_chartArea->grab().save(path, "PNG"); }

bool CTrendoWindow::ExportPdf(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    pdf.setTitle(T(Text::WindowTitle));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    const QRect page = painter.viewport();
    QStringList names;
    for (const auto& file : m_files) names << QString::fromStdString(file->Path());
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    int y = line;
    painter.drawText(0, y, names.join(QStringLiteral(", ")));
    y += line;
    painter.drawText(0, y, RangeText());
    y += line / 2;
    // The charts, scaled to the page width and about half its height.
    const QPixmap picture = m_chartArea->grab();
    const QRect target(0, y, page.width(), page.height() * 6 / 10);
    const QSize scaled = picture.size().scaled(target.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(target.topLeft(), scaled), picture);
    y += scaled.height() + line;
    const int columns = m_statistics->columnCount();
    const int width = page.width() / columns;
    for (int c = 0; c < columns; ++c) painter.drawText(c * width, y, m_statistics->horizontalHeaderItem(c)->text());
    for (int r = 0; r < m_statistics->rowCount(); ++r) {
        y += line;
        if (y > page.height() - line) {
            pdf.newPage();
            y = line;
        }
        for (int c = 0; c < columns; ++c) {
            if (const QTableWidgetItem* item = m_statistics->item(r, c)) painter.drawText(c * width, y, item->text());
        }
    }
    return painter.end();
}

bool CTrendoWindow::ExportCsv(const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const std::string_view separator = SeparatorText(kSeparatorSemicolon);
    const UiLanguage language = IsPolish() ? UiLanguage::Polish : UiLanguage::English;
    std::string text;
    for (const CTrendChartView* chart : m_charts) {
        for (const TrendLayer& layer : chart->Layers()) {
            const CTrendTable& table = *layer.table;
            const auto [from, to] = chart->Range();
            text += layer.label.toStdString() + "\r\n";
            text += CsvField(TextOf(166, language), separator);
            for (const auto& [q, caption] : kCsvColumns) {
                if (!table.Present(q)) continue;
                text += separator;
                text += CsvField(TextOf(caption, language), separator);
            }
            text += "\r\n";
            for (std::size_t i = 0; i < table.Size(); ++i) {
                const double t = static_cast<double>(table.Times()[i]) + layer.offset;
                if (t < from || t > to) continue;
                const CalendarFields f = CalendarFieldsOf(table.Times()[i]);
                SystemTime st;
                st.wYear = static_cast<std::uint16_t>(f.year);
                st.wMonth = static_cast<std::uint16_t>(f.month);
                st.wDay = static_cast<std::uint16_t>(f.day);
                st.wHour = static_cast<std::uint16_t>(f.hour);
                st.wMinute = static_cast<std::uint16_t>(f.minute);
                st.wSecond = static_cast<std::uint16_t>(f.second);
                text += CsvField(FormatLocalDateTime(st), separator);
                for (const auto& [q, caption] : kCsvColumns) {
                    if (!table.Present(q)) continue;
                    text += separator;
                    const float v = table.Values(q)[i];
                    text += std::isnan(v) ? std::string(kNoValueText)
                                          : QString::number(v, 'f', q == Quantity::Vapour ? 0 : 2).toStdString();
                }
                text += "\r\n";
            }
        }
    }
    return out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

}  // namespace koral::trendo
