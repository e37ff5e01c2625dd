#include "record/ui/LogFileDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "record/FileChooser.h"
#include "resources/StringTable.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/MessageService.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

constexpr int kTextFileFilterString = IDS_TEXT_FILE_FILTER;

QString FromStd(const std::string& text) { return QString::fromStdString(text); }
std::string ToStd(const QString& text) { return text.toStdString(); }

struct ColumnText {
    Quantity quantity;
    const char* text;  // a dialog text
};

// The "Pomiar" group in its order on screen.
constexpr ColumnText kColumnTexts[] = {
    {Quantity::Temp1, "Temperatura 1"},          {Quantity::Temp2, "Temperatura 2"},
    {Quantity::Humidity, "Wilgotność względna"}, {Quantity::DewPoint, "Punkt rosy"},
    {Quantity::Vapour, "Zawartość pary wodnej"}, {Quantity::Pressure, "Ciśnienie"},
};

QTime TimeOfInterval(int seconds) { return QTime(seconds / 3600 % 24, seconds / 60 % 60, seconds % 60); }

}  // namespace

CLogFileDlg::CLogFileDlg(RecordingSettings& settings, IMessageService& messages, QWidget* parent, FileChooser chooser)
    : QDialog(parent), m_settings(settings), m_messages(messages), m_chooser(std::move(chooser)) {
    if (!m_chooser) m_chooser = &CLogFileDlg::StandardFileChooser;
    setWindowTitle(TrDialog("Rejestracja do pliku"));
    auto* layout = new QVBoxLayout(this);

    auto* intervalRow = new QHBoxLayout;
    auto* intervalLabel = new QLabel(TrDialog("Interwał rejestracji"));
    intervalRow->addWidget(intervalLabel);
    m_interval = new QTimeEdit;
    intervalLabel->setBuddy(m_interval);
    m_interval->setObjectName(QStringLiteral("1045"));
    m_interval->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_intervalSeconds = ClampRecordingInterval(settings.m_interval);
    m_interval->setTime(TimeOfInterval(m_intervalSeconds));
    connect(m_interval, &QTimeEdit::editingFinished, this, &CLogFileDlg::OnIntervalEdited);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch();
    layout->addLayout(intervalRow);

    // The text file.
    m_logText = new QCheckBox(TrDialog("Rejestruj wyniki pomiarów"));
    m_logText->setChecked(settings.m_logText);
    layout->addWidget(m_logText);
    auto* textRow = new QHBoxLayout;
    m_textPathLabel = new QLabel(TrDialog("W pliku"));
    m_textPath = new QLineEdit(FromStd(settings.m_textFileName));
    m_textBrowse = new QPushButton(QStringLiteral("..."));
    m_textPathLabel->setBuddy(m_textPath);
    m_textBrowse->setAccessibleName(Tr(IDS_A11Y_CHOOSE_FILE));
    textRow->addWidget(m_textPathLabel);
    textRow->addWidget(m_textPath, 1);
    textRow->addWidget(m_textBrowse);
    layout->addLayout(textRow);

    auto* separatorRow = new QHBoxLayout;
    m_separatorLabel = new QLabel(TrDialog("Separator kolumn:"));
    separatorRow->addWidget(m_separatorLabel);
    constexpr const char* separatorTexts[] = {"Tabulator", "Przecinek", "Średnik"};
    const int separator = settings.m_separator >= kSeparatorTab && settings.m_separator <= kSeparatorSemicolon
                              ? settings.m_separator
                              : kSeparatorTab;
    for (std::size_t i = 0; i < m_separators.size(); ++i) {
        m_separators[i] = new QRadioButton(TrDialog(separatorTexts[i]));
        m_separators[i]->setChecked(static_cast<int>(i) == separator);
        separatorRow->addWidget(m_separators[i]);
    }
    separatorRow->addStretch();
    layout->addLayout(separatorRow);

    m_addComment = new QCheckBox(TrDialog("Dodaj komentarz przy rozpoczęciu rejestracji:"));
    m_addComment->setChecked(settings.m_addComment);
    m_comment = new QLineEdit(FromStd(settings.m_comment));
    m_comment->setAccessibleName(Tr(IDS_A11Y_COMMENT));
    m_addSerial = new QCheckBox(TrDialog("Dodaj numer seryjny panelu do komentarza"));
    m_addSerial->setChecked(settings.m_addSerial);
    layout->addWidget(m_addComment);
    layout->addWidget(m_comment);
    layout->addWidget(m_addSerial);

    auto* group = new QGroupBox(TrDialog("Pomiar"));
    m_columnGroup = group;
    auto* grid = new QGridLayout(group);
    int at = 0;
    for (const ColumnText& column : kColumnTexts) {
        auto* check = new QCheckBox(TrDialog(column.text));
        check->setChecked(settings.Column(column.quantity));
        m_columns[static_cast<std::size_t>(IndexOf(column.quantity))] = check;
        grid->addWidget(check, at % 3, at / 3);
        ++at;
    }
    layout->addWidget(group);
    // The boxes stand in columns: Tab reads them line by line, as the eye does.
    QWidget* previous = nullptr;
    for (int line = 0; line < grid->rowCount(); ++line) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(line, column);
            if (item == nullptr || item->widget() == nullptr) continue;
            if (previous != nullptr) QWidget::setTabOrder(previous, item->widget());
            previous = item->widget();
        }
    }

    // The binary file.
    m_logBinary = new QCheckBox(TrDialog("Rejestruj do pliku binarnego (używanego przez program Trendo)"));
    m_logBinary->setChecked(settings.m_logBinary);
    layout->addWidget(m_logBinary);
    auto* binaryRow = new QHBoxLayout;
    m_binaryPathLabel = new QLabel(TrDialog("W pliku"));
    m_binaryPath = new QLineEdit(FromStd(settings.m_binaryFileName));
    m_binaryBrowse = new QPushButton(QStringLiteral("..."));
    m_binaryPathLabel->setBuddy(m_binaryPath);
    m_binaryBrowse->setAccessibleName(Tr(IDS_A11Y_CHOOSE_FILE));
    binaryRow->addWidget(m_binaryPathLabel);
    binaryRow->addWidget(m_binaryPath, 1);
    binaryRow->addWidget(m_binaryBrowse);
    layout->addLayout(binaryRow);

    layout->addWidget(MakeOkCancelButtons(this));

    connect(m_logText, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_addComment, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_logBinary, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_textBrowse, &QPushButton::clicked, this, &CLogFileDlg::OnBrowseText);
    connect(m_binaryBrowse, &QPushButton::clicked, this, &CLogFileDlg::OnBrowseBinary);
    UpdateEnabling();
}

void CLogFileDlg::UpdateEnabling() {
    // The interval is shared by both recordings and always stays enabled.
    const bool text = m_logText->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_textPathLabel), static_cast<QWidget*>(m_textPath),
                       static_cast<QWidget*>(m_textBrowse), static_cast<QWidget*>(m_separatorLabel),
                       static_cast<QWidget*>(m_addComment), m_columnGroup}) {
        w->setEnabled(text);
    }
    for (QRadioButton* button : m_separators) button->setEnabled(text);
    const bool comment = text && m_addComment->isChecked();
    m_comment->setEnabled(comment);
    m_addSerial->setEnabled(comment);
    const bool binary = m_logBinary->isChecked();
    m_binaryPathLabel->setEnabled(binary);
    m_binaryPath->setEnabled(binary);
    m_binaryBrowse->setEnabled(binary);
}

void CLogFileDlg::OnIntervalEdited() {
    const QTime time = m_interval->time();
    int seconds = time.hour() * 3600 + time.minute() * 60 + time.second();
    if (seconds < kMinRecordingInterval) {
        seconds = kMinRecordingInterval;
        m_interval->setTime(TimeOfInterval(seconds));
    }
    m_intervalSeconds = seconds;
}

void CLogFileDlg::OnBrowseText() { Browse(m_textPath, TrDialog("Wybierz plik raportu"), Tr(kTextFileFilterString)); }

void CLogFileDlg::OnBrowseBinary() {
    Browse(m_binaryPath, TrDialog("Wybierz plik binarny"), TrDialog(kBinaryFileFilter));
}

void CLogFileDlg::Browse(QLineEdit* edit, const QString& title, const QString& filters) {
    const std::optional<Chosen> chosen = m_chooser(this, title, filters, edit->text());
    if (!chosen || chosen->path.isEmpty()) return;
    const std::vector<FileFilter> parsed = ParseFileFilters(ToStd(filters));
    std::string extension;
    if (chosen->filterIndex >= 0 && static_cast<std::size_t>(chosen->filterIndex) < parsed.size()) {
        extension = parsed[static_cast<std::size_t>(chosen->filterIndex)].Extension();
    }
    edit->setText(FromStd(WithDefaultExtension(ToStd(chosen->path), extension)));
}

std::optional<CLogFileDlg::Chosen> CLogFileDlg::StandardFileChooser(QWidget* parent, const QString& title,
                                                                    const QString& filters, const QString& start) {
    return ChooseSaveFile(parent, title, filters, start, 0);
}

void CLogFileDlg::accept() {
    OnIntervalEdited();
    RecordingSettings edited = m_settings;
    for (Quantity q : kAllQuantities) edited.SetColumn(q, ColumnCheck(q)->isChecked());
    if (!edited.AnyColumn()) {
        m_messages.Show(this, Tr(IDS_CHOOSE_ONE_QUANTITY), MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    edited.m_interval = m_intervalSeconds;
    edited.m_logText = m_logText->isChecked();
    edited.m_textFileName = ToStd(m_textPath->text());
    for (std::size_t i = 0; i < m_separators.size(); ++i) {
        if (m_separators[i]->isChecked()) edited.m_separator = static_cast<int>(i);
    }
    edited.m_addComment = m_addComment->isChecked();
    edited.m_comment = ToStd(m_comment->text());
    edited.m_addSerial = m_addSerial->isChecked();
    edited.m_logBinary = m_logBinary->isChecked();
    edited.m_binaryFileName = ToStd(m_binaryPath->text());
    m_settings = edited;
    QDialog::accept();
}

}  // namespace koral
