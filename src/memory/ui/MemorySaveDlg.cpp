/*
 * The export dialog gathers a path, a column separator and an optional comment, then writes the
 * records through ExportMemory when OK is pressed. Each change to the path's text re-evaluates
 * whether the file is binary. In binary mode the note is shown and the separator and comment
 * controls are disabled. The "..." button opens a file chooser that can be replaced, and it adds
 * the extension of the chosen filter. If writing fails, a warning is shown and the dialog stays
 * open so another file can be chosen; only a written file closes it as accepted.
 */
#include "memory/ui/MemorySaveDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "memory/MemoryExport.h"
#include "record/FileChooser.h"
#include "resources/StringTable.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/MessageService.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

constexpr int kExportFilterString = IDS_EXPORT_FILE_FILTER;  // text, CSV and chart file filters
// The index of the chooser's starting filter, counted in the pairs of the filter string.
constexpr int kCsvFilterIndex = 1;                           // the chooser's default extension "csv"

QString FromStd(const std::string& text) { return QString::fromStdString(text); }
std::string ToStd(const QString& text) { return text.toStdString(); }

}  // namespace

CMemorySaveDlg::CMemorySaveDlg(MemorySaveInputs inputs, IMessageService& messages, QWidget* parent, FileChooser chooser)
    : QDialog(parent), m_inputs(std::move(inputs)), m_messages(messages), m_chooser(std::move(chooser)) {
    // With no chooser given, the standard save dialog is used, so tests can supply their own
    // chooser and the real window does not need one.
    if (!m_chooser) m_chooser = &CMemorySaveDlg::StandardFileChooser;
    m_withDewPoint = m_inputs.withDewPoint;
    m_withVapour = m_inputs.withVapour;
    m_panelSerial = m_inputs.panelSerial;
    setWindowTitle(TrDialog("Zapisz jako"));
    auto* layout = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new QLabel(TrDialog("W pliku"));
    pathRow->addWidget(pathLabel);
    m_pathEdit = new QLineEdit;
    pathLabel->setBuddy(m_pathEdit);
    m_pathEdit->setObjectName(QStringLiteral("1036"));
    // The edit is about 28 wide characters across, measured in the current font, so a full path
    // stays readable.
    m_pathEdit->setMinimumWidth(m_pathEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);
    m_browse = new QPushButton(QStringLiteral("..."));
    m_browse->setObjectName(QStringLiteral("1038"));
    m_browse->setAutoDefault(false);
    m_browse->setAccessibleName(Tr(IDS_A11Y_CHOOSE_FILE));
    // The button is only as wide as its three dots plus a margin.
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);

    m_binaryNote = new QLabel(TrDialog("Plik zostanie zapisany w formacie 'trd' (używany przez program Trendo)"));
    m_binaryNote->setObjectName(QStringLiteral("1149"));
    m_binaryNote->setWordWrap(true);
    // Its lines are kept free while it is hidden: nothing moves when it shows.
    QSizePolicy notePolicy = m_binaryNote->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    m_binaryNote->setSizePolicy(notePolicy);
    layout->addWidget(m_binaryNote);

    auto* separatorRow = new QHBoxLayout;
    m_separatorLabel = new QLabel(TrDialog("Separator kolumn:"));
    separatorRow->addWidget(m_separatorLabel);
    const char* separatorTexts[] = {"Tabulator", "Przecinek", "Średnik"};
    // The button at index i is separator value i (0 tab, 1 comma, 2 semicolon), the same order
    // accept() reads them back in.
    for (std::size_t i = 0; i < m_separators.size(); ++i) {
        m_separators[i] = new QRadioButton(TrDialog(separatorTexts[i]));
        separatorRow->addWidget(m_separators[i]);
    }
    separatorRow->addStretch();
    layout->addLayout(separatorRow);

    m_addComment = new QCheckBox(TrDialog("Dodaj komentarz"));
    m_addComment->setObjectName(QStringLiteral("1115"));
    m_comment = new QPlainTextEdit;
    m_comment->setObjectName(QStringLiteral("1116"));
    m_comment->setAccessibleName(Tr(IDS_A11Y_COMMENT));
    m_comment->setTabChangesFocus(true);
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 4 + 12);
    m_addSerial = new QCheckBox(TrDialog("Dodaj numer seryjny panelu do komentarza"));
    m_addSerial->setObjectName(QStringLiteral("1117"));
    layout->addWidget(m_addComment);
    layout->addWidget(m_comment);
    layout->addWidget(m_addSerial);

    layout->addWidget(MakeOkCancelButtons(this));

    // Initialisation: the separator chosen, every control enabled, the path
    // shown and its kind evaluated.
    m_separators[static_cast<std::size_t>(m_separator)]->setChecked(true);
    m_pathEdit->setText(FromStd(m_path));
    // Called directly because the textChanged connection is made only below, so the setText above
    // did not evaluate the path.
    EvaluateBinaryMode();

    connect(m_pathEdit, &QLineEdit::textChanged, this, [this] { EvaluateBinaryMode(); });
    // The path is also taken from the edit in accept(), so a path typed without leaving the edit
    // is not lost.
    connect(m_pathEdit, &QLineEdit::editingFinished, this, [this] { m_path = ToStd(m_pathEdit->text()); });
    connect(m_browse, &QPushButton::clicked, this, &CMemorySaveDlg::OnBrowse);
}

void CMemorySaveDlg::EvaluateBinaryMode() {
    m_binary = IsBinaryExportPath(ToStd(m_pathEdit->text()));
    m_binaryNote->setVisible(m_binary);
    for (QWidget* w : {static_cast<QWidget*>(m_addComment), static_cast<QWidget*>(m_addSerial),
                       static_cast<QWidget*>(m_comment), static_cast<QWidget*>(m_separatorLabel)}) {
        w->setEnabled(!m_binary);
    }
    // The radio buttons are disabled one by one; they are not in a container that could be
    // disabled at once.
    for (QRadioButton* button : m_separators) button->setEnabled(!m_binary);
}

void CMemorySaveDlg::OnBrowse() {
    const QString filters = Tr(kExportFilterString);
    const std::optional<Chosen> chosen =
        m_chooser(this, TrDialog("Wybierz plik raportu"), filters, m_pathEdit->text(), kCsvFilterIndex);
    // A cancelled chooser or an empty path leaves both the edit and m_path as they were.
    if (!chosen || chosen->path.isEmpty()) return;
    const std::vector<FileFilter> parsed = ParseFileFilters(ToStd(filters));
    std::string extension;
    // An index the chooser reports outside the parsed filters leaves the extension empty, so the
    // path is kept as chosen.
    if (chosen->filterIndex >= 0 && static_cast<std::size_t>(chosen->filterIndex) < parsed.size()) {
        extension = parsed[static_cast<std::size_t>(chosen->filterIndex)].Extension();
    }
    m_path = WithDefaultExtension(ToStd(chosen->path), extension);
    // setText raises textChanged, so the binary mode follows the new extension.
    m_pathEdit->setText(FromStd(m_path));
}

std::optional<CMemorySaveDlg::Chosen> CMemorySaveDlg::StandardFileChooser(QWidget* parent, const QString& title,
                                                                          const QString& filters, const QString& start,
                                                                          int startFilter) {
    return ChooseSaveFile(parent, title, filters, start, startFilter);
}

void CMemorySaveDlg::accept() {
    m_path = ToStd(m_pathEdit->text());
    for (std::size_t i = 0; i < m_separators.size(); ++i) {
        // If more than one button were checked, the last one would win; if none is checked, the
        // earlier m_separator stays.
        if (m_separators[i]->isChecked()) m_separator = static_cast<int>(i);
    }
    MemoryExportOptions options;
    options.separator = m_separator;
    options.addComment = m_addComment->isChecked();
    // The edit's lines end as every line of the file does.
    options.comment = ToStd(m_comment->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    options.addSerial = m_addSerial->isChecked();
    options.panelSerial = m_panelSerial;
    options.language = CurrentUiLanguage();
    options.decimalPoint = m_inputs.decimalPoint;
    // With no record vector handed over, an empty one is exported, so the export still writes a
    // file rather than reading through a null pointer.
    static const std::vector<CMemoryRec> kNoRecords;
    const std::vector<CMemoryRec>& records = m_inputs.records != nullptr ? *m_inputs.records : kNoRecords;
    // The callback is asked only when the file already exists; answering No gives a result other
    // than Written, which reaches the warning below.
    const MemoryExportResult result = ExportMemory(m_path, records, options, [this] {
        return m_messages.Show(this, Tr(IDS_TEXT_FILE_EXISTS), MessageButtons::YesNo, MessageIcon::Question) ==
               MessageAnswer::Yes;
    });
    if (result != MemoryExportResult::Written) {
        // Not opened, or not written whole: the user may choose another file.
        m_messages.Show(this, Tr(IDS_EXPORT_FILE_UNAVAILABLE), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace koral
