#include "memory/ui/MemoryDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "memory/MemoryDump.h"
#include "memory/MemoryList.h"
#include "memory/ui/MemoryListModel.h"
#include "memory/ui/MemorySaveDlg.h"
#include "protocol/SystemTime.h"
#include "resources/StringTable.h"
#include "resources/ui/MessageService.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

constexpr int kErrorTextId = IDS_MEMORY_ERROR_TEXT;
constexpr int kUsedMemoryLabel = IDS_MEMORY_USED;

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// The widest texts a column can show, besides its caption: the date and time
// of the locale's form with two-digit fields and a four-digit year, the
// longest numbers the panel's fields carry, and the error text.
QStringList WidestCellTexts(MemoryColumn column, const QString& errorText, std::size_t rows) {
    switch (column) {
        case MemoryColumn::Number: return {QString::number(static_cast<qulonglong>(std::max<std::size_t>(rows, 1)))};
        case MemoryColumn::Time: return {FromStd(WidestLocalDateTime())};
        case MemoryColumn::Temp1:
        case MemoryColumn::Temp2: return {QStringLiteral("-199.99"), QStringLiteral("-1310.72"), errorText};
        case MemoryColumn::Humidity: return {QStringLiteral("102.3"), errorText};
        case MemoryColumn::Pressure: return {QStringLiteral("-3276.8"), errorText};
        case MemoryColumn::DewPoint: return {QStringLiteral("-40.0"), errorText};
        case MemoryColumn::Vapour: return {QStringLiteral("999999"), errorText};
    }
    return {};
}

}  // namespace

CMemoryDlg::CMemoryDlg(CMemoryDownload& download, MemoryDialogServices services, QWidget* parent)
    : QDialog(parent), m_download(download), m_services(std::move(services)) {
    setWindowTitle(TrDialog("Pamięć"));
    setSizeGripEnabled(true);
    m_services.timers->SetExpiryHandler([this](int id) { OnTimer(id); });
    m_download.onProgress = [this](int done, int pages) { ShowPageProgress(done, pages); };
    // Queued: the engine's handling returns before a message can show.
    m_download.onFinished = [this] { QMetaObject::invokeMethod(this, &CMemoryDlg::ShowResult, Qt::QueuedConnection); };
    m_download.onStopped = [this] { OnStopped(); };

    auto* layout = new QVBoxLayout(this);
    // The list and the waiting state take turns in one place, so the window
    // keeps its size when the list appears.
    m_stack = new QStackedWidget;
    layout->addWidget(m_stack, 1);

    m_model = new CMemoryListModel(this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("1033"));
    m_list->setAccessibleName(Tr(IDS_A11Y_MEMORY_RECORDS));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setShowGrid(false);
    m_list->verticalHeader()->hide();
    // Every row has the font's height: the view never measures rows one by one.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_stack->addWidget(m_list);

    // The waiting state: picture, text and progress in the middle of the window.
    m_waitingPage = new QWidget;
    auto* waiting = new QVBoxLayout(m_waitingPage);
    waiting->addStretch();
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("1147"));
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    m_picture->setAlignment(Qt::AlignCenter);
    waiting->addWidget(m_picture);
    m_waitingText = new QLabel(TrDialog("Proszę czekać. Trwa odczyt zawartości pamięci."));
    m_waitingText->setObjectName(QStringLiteral("1035"));
    m_waitingText->setAlignment(Qt::AlignCenter);
    waiting->addWidget(m_waitingText);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("1034"));
    m_progress->setTextVisible(false);
    waiting->addWidget(m_progress);
    waiting->addStretch();
    m_stack->addWidget(m_waitingPage);

    auto* bottom = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    m_usedText = new QLabel;
    m_usedText->setObjectName(QStringLiteral("1126"));
    m_lastPageNote = new QLabel(TrDialog("Ostatniej strony pamięci nie można odczytać."));
    // Their lines are kept free while they are hidden: nothing moves when they show.
    for (QLabel* label : {m_usedText, m_lastPageNote}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    texts->addWidget(m_usedText);
    texts->addWidget(m_lastPageNote);
    bottom->addLayout(texts, 1);
    m_save = new QPushButton(TrDialog("Zapisz jako"));
    m_save->setObjectName(QStringLiteral("1031"));
    m_save->setAutoDefault(false);
    m_close = new QPushButton(TrDialog("Zamknij"));
    m_close->setObjectName(QStringLiteral("1"));
    m_close->setDefault(true);
    bottom->addWidget(m_save, 0, Qt::AlignBottom);
    bottom->addWidget(m_close, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    connect(m_save, &QPushButton::clicked, this, &CMemoryDlg::OnSaveAs);
    connect(m_close, &QPushButton::clicked, this, &CMemoryDlg::OnCloseButton);
    ShowTransferState(true);
}

CMemoryDlg::~CMemoryDlg() {
    m_download.LetGo();
    m_download.onProgress = nullptr;
    m_download.onFinished = nullptr;
    m_download.onStopped = nullptr;
    m_services.timers->Stop(kMemoryWatchdogTimerId);
    m_services.timers->SetExpiryHandler(nullptr);
}

void CMemoryDlg::Begin(int firmwareVersion, int panelSerial, bool withDewPoint, bool withVapour) {
    m_firmware = firmwareVersion;
    m_panelSerial = panelSerial;
    m_cancelDone = false;
    m_download.Begin();
    m_download.SetDerivedChoices(withDewPoint, withVapour);
    m_model->Clear();
    m_model->SetColumns(MemoryListColumns(firmwareVersion, withDewPoint, withVapour));
    FitColumns();
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_close->setEnabled(true);
    ShowTransferState(true);
    RestartWatchdog();
}

void CMemoryDlg::ShowTransferState(bool transferring) {
    m_transferring = transferring;
    m_stack->setCurrentWidget(transferring ? m_waitingPage : static_cast<QWidget*>(m_list));
    m_list->setVisible(!transferring);
    m_usedText->setVisible(!transferring);
    m_lastPageNote->setVisible(!transferring && m_download.LastPageUnreadable());
    m_save->setEnabled(!transferring);
    m_picture->setVisible(transferring);
    m_waitingText->setVisible(transferring);
    m_progress->setVisible(transferring);
}

// Each column as wide as the design has it, or wider when its caption or its
// widest text needs more: a date and time of the locale's form is never cut.
void CMemoryDlg::FitColumns() {
    const QFontMetrics metrics = m_list->fontMetrics();
    const QFontMetrics headerMetrics = m_list->horizontalHeader()->fontMetrics();
    const QString errorText = Tr(kErrorTextId);
    // The cell's inner margins and the header's sort indicator room.
    constexpr int kCellPadding = 16;
    const std::vector<MemoryColumnInfo>& columns = m_model->Columns();
    int total = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int width =
            std::max(columns[i].width, headerMetrics.horizontalAdvance(Tr(columns[i].captionId)) + kCellPadding);
        for (const QString& text : WidestCellTexts(columns[i].column, errorText, kMaxMemoryPages * kMemoryPageSize)) {
            width = std::max(width, metrics.horizontalAdvance(text) + kCellPadding);
        }
        m_list->setColumnWidth(static_cast<int>(i), width);
        total += width;
    }
    // The window shows every column without scrolling sideways.
    const int frame = 2 * m_list->frameWidth();
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_list->setMinimumWidth(total + frame + scrollBar);
    m_list->setMinimumHeight(m_list->verticalHeader()->defaultSectionSize() * 12);
}

void CMemoryDlg::RestartWatchdog() { m_services.timers->Start(kMemoryWatchdogTimerId, kMemoryWatchdogPeriodMs); }

void CMemoryDlg::OnTimer(int id) {
    if (id == kMemoryWatchdogTimerId) OnWatchdog();
}

void CMemoryDlg::OnWatchdog() {
    m_services.timers->Stop(kMemoryWatchdogTimerId);
    // The transfer is over from here on: pages that still arrive while the
    // message is shown are no longer the window's, and the engine ends the
    // download at its next reply.
    m_cancelDone = true;
    m_download.LetGo();
    m_services.messages->Show(this, Tr(IDS_TRANSFER_ERROR), MessageButtons::Ok, MessageIcon::Warning);
    CloseWindow();
}

void CMemoryDlg::ShowPageProgress(int done, int pages) {
    if (m_cancelDone) return;
    RestartWatchdog();
    m_progress->setRange(0, std::max(pages, 1));
    m_progress->setValue(std::min(done, m_progress->maximum()));
}

void CMemoryDlg::ShowResult() {
    if (m_cancelDone) return;
    m_services.timers->Stop(kMemoryWatchdogTimerId);
    m_model->Clear();
    if (m_services.memoryDump) WriteMemoryDumpFile();
    ShowList();
    m_close->setEnabled(true);
    if (m_download.Records().empty()) {
        m_services.messages->Show(this, Tr(IDS_MEMORY_EMPTY), MessageButtons::Ok, MessageIcon::Information);
        CloseWindow();
        return;
    }
    m_usedText->setText(
        FromStd(UsedMemoryText(Tr(kUsedMemoryLabel).toStdString(), m_download.UsedPercent(), m_services.decimalPoint)));
}

void CMemoryDlg::WriteMemoryDumpFile() {
    if (!WriteMemoryDump(m_services.dumpPath, m_download.Image())) {
        m_services.messages->Show(this, Tr(IDS_MEMDUMP_FAILED), MessageButtons::Ok, MessageIcon::Warning);
    }
}

void CMemoryDlg::ShowList() {
    m_model->SetRecords(&m_download.Records(), m_services.decimalPoint, Tr(kErrorTextId).toStdString());
    FitColumns();
    ShowTransferState(false);
}

void CMemoryDlg::OnStopped() {
    m_cancelDone = true;
    reject();
}

void CMemoryDlg::OnSaveAs() {
    MemorySaveInputs inputs{&m_download.Records(), m_panelSerial, m_download.WithDewPoint(), m_download.WithVapour(),
                            m_services.decimalPoint};
    CMemorySaveDlg dialog(inputs, *m_services.messages, this);
    dialog.exec();
}

void CMemoryDlg::OnCloseButton() {
    if (m_transferring && !m_cancelDone) {
        // The engine stops the transfer at the panel's next reply.
        m_download.RequestStop();
        m_close->setEnabled(false);
        return;
    }
    CloseWindow();
}

void CMemoryDlg::reject() {
    if (!m_transferring || m_cancelDone) {
        CloseWindow();
    } else {
        OnCloseButton();
    }
}

void CMemoryDlg::CloseWindow() {
    m_cancelDone = false;
    done(QDialog::Rejected);
}

void CMemoryDlg::done(int result) {
    m_download.LetGo();
    m_services.timers->Stop(kMemoryWatchdogTimerId);
    QDialog::done(result);
}

}  // namespace koral
