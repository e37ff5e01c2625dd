/*
 * Builds the print-options dialog: radio groups, a sensor-line check box, and a styled header
 * editor with three style buttons and a byte counter. Every control except the dialog's own
 * buttons starts disabled, and OnLoad fills and enables them from PrintControlsFromPanel while
 * keeping the header bytes read in m_headerRead. At OK, TakeResult passes Options(), the edited
 * header runs and those bytes to PrintResultFromControls, and keeps the options word and header
 * bytes only when that check passes; StoreResult hands them to ApplyPrintResult.
 */
#include "settings/ui/PrintFlagDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "display/Contrast.h"
#include "protocol/Firmware.h"
#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"
#include "settings/ui/PrintHeaderEdit.h"

namespace koral {
namespace {

// The styles' colours are dark and need a light ground. Where the desktop's
// palette gives `ground` dark (a dark or high-contrast desktop), the control
// is given white paper and black text, so every style stays readable.
void KeepALightGround(QWidget* control, QPalette::ColorRole ground, QPalette::ColorRole text) {
    // The ground becomes a ColorRef so ContrastRatio can compare it with each style's colour; a
    // single style below kMinimumTextContrast is enough to replace the ground.
    const QColor g = control->palette().color(ground);
    const ColorRef groundRef = MakeRgb(g.red(), g.green(), g.blue());
    const bool readable = std::all_of(kAllPrintStyles.begin(), kAllPrintStyles.end(), [&](PrintStyle style) {
        const CRgb c = StyleColour(style);
        return ContrastRatio(MakeRgb(c.red, c.green, c.blue), groundRef) >= kMinimumTextContrast;
    });
    if (readable) return;
    QPalette paper = control->palette();
    paper.setColor(ground, Qt::white);
    paper.setColor(text, Qt::black);
    control->setPalette(paper);
}

QRadioButton* NewRadio(const QString& text, int id, QWidget* parent) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::number(id));
    return radio;
}

// The choices of a group side by side, `columns` to a row: the dialog stays
// low enough for a small or magnified screen.
template <std::size_t N>
QGroupBox* Group(const char* polish, const std::array<QRadioButton*, N>& buttons, int columns, QWidget* parent) {
    auto* box = new QGroupBox(TrDialog(polish), parent);
    auto* grid = new QGridLayout(box);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i]->setParent(box);
        const int at = static_cast<int>(i);
        // Placement is row by row: button i goes to row i / columns and column i % columns, so
        // with 3 buttons in 2 columns the third lands at row 1, column 0.
        grid->addWidget(buttons[i], at / columns, at % columns);
    }
    // The stretch goes on the first empty row, (N + columns - 1) / columns, so spare height
    // collects below the buttons: 3 buttons in 2 columns fill rows 0 and 1, and row 2 stretches.
    grid->setRowStretch(
        static_cast<int>((N + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns)), 1);
    return box;
}

// The style buttons show a sample of the print: the letters spaced as the
// printer spaces them, in the colour the editor gives the style.
struct StyleSample {
    PrintStyle style;
    const char* sample;
    int id;
    int nameId;  // what assistive technology reads for the sample
};
constexpr std::array<StyleSample, 3> kStyleSamples{{
    {PrintStyle::Normal, "A B C", 1140, IDS_A11Y_NORMAL_PRINT},
    {PrintStyle::Condensed, "ABC", 1141, IDS_A11Y_CONDENSED_PRINT},
    {PrintStyle::Wide, "A   B   C", 1142, IDS_A11Y_WIDE_PRINT},
}};

}  // namespace

CPrintFlagDlg::CPrintFlagDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Opcje drukowania"));
    SetReadWaitOf(SettingsExchange::PrintOptions);

    m_printer = {NewRadio(TrDialog("Tekla"), 1093, this), NewRadio(TrDialog("Tekla-r"), 1094, this)};
    for (int i = 0; i < 4; ++i)
        m_spacing[static_cast<std::size_t>(i)] = NewRadio(QString::number(i + 1), 1095 + i, this);
    // m_recording is ordered by PrintRecording value, as OnLoad indexes it: index 0 is "Pamięć +
    // Drukarka", 1 is "Pamięć" and 2 is "Drukarka", matching how Options() reads indexes 1 and 2.
    m_recording = {NewRadio(TrDialog("Pamięć + Drukarka"), 1108, this), NewRadio(TrDialog("Pamięć"), 1107, this),
                   NewRadio(TrDialog("Drukarka"), 1109, this)};
    m_dateFormat = {NewRadio(TrDialog("dd-mm-rrrr"), 1103, this), NewRadio(TrDialog("rrrr-mm-dd"), 1104, this),
                    NewRadio(TrDialog("dd-mm-rr"), 1105, this), NewRadio(TrDialog("rr-mm-dd"), 1106, this)};
    m_sensorLine = new QCheckBox(TrDialog("Dodaj symbol i numer czujnika do wydruku"), this);
    m_sensorLine->setObjectName(QStringLiteral("1099"));

    // Shown in the dialog's order: "Pamięć", "Drukarka", "Pamięć + Drukarka".
    const std::array<QRadioButton*, 3> recordingShown{m_recording[1], m_recording[2], m_recording[0]};
    auto* groups = new QGridLayout;
    groups->addWidget(Group("Rodzaj drukarki", m_printer, 2, this), 0, 0);
    groups->addWidget(Group("Rozmiar interlinii", m_spacing, 4, this), 0, 1);
    groups->addWidget(Group("Wybrane urządzenie rejestrujące", recordingShown, 2, this), 1, 0);
    groups->addWidget(Group("Format daty", m_dateFormat, 2, this), 1, 1);

    auto* headerBox = new QGroupBox(TrDialog("Nagłówek"), this);
    m_header = new CPrintHeaderEdit(kPrintHeaderEditId, headerBox);
    m_header->setAccessibleName(headerBox->title());
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_header->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // The minimum width is that of kPrintHeaderMaxBytes / 2 'W' characters in the fixed font; the
    // height is four lines plus 12 pixels.
    m_header->setMinimumWidth(metrics.horizontalAdvance(QString(kPrintHeaderMaxBytes / 2, QLatin1Char('W'))));
    m_header->setFixedHeight(metrics.lineSpacing() * 4 + 12);
    KeepALightGround(m_header, QPalette::Base, QPalette::Text);
    auto* styleRow = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so checking one style button unchecks the other two.
    auto* styles = new QButtonGroup(this);
    for (const StyleSample& s : kStyleSamples) {
        auto* button = new QPushButton(QString::fromUtf8(s.sample), headerBox);
        button->setObjectName(QString::number(s.id));
        // The sample shows the style; the name says it.
        button->setAccessibleName(Tr(s.nameId));
        button->setCheckable(true);
        button->setFont(fixed);
        KeepALightGround(button, QPalette::Button, QPalette::ButtonText);
        const CRgb rgb = StyleColour(s.style);
        // The button's text takes the style's colour through a style sheet, the same StyleColour
        // that FormatOf gives the header's characters.
        button->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(rgb.red).arg(rgb.green).arg(rgb.blue));
        styles->addButton(button);
        styleRow->addWidget(button);
        m_styleButtons[static_cast<std::size_t>(s.style)] = button;
        connect(button, &QPushButton::clicked, this, [this, style = s.style] { ChooseStyle(style); });
    }
    styleRow->addStretch();
    m_byteCount = new QLabel(headerBox);
    auto* headerColumn = new QVBoxLayout(headerBox);
    headerColumn->addWidget(m_header);
    headerColumn->addWidget(m_byteCount, 0, Qt::AlignRight);
    headerColumn->addLayout(styleRow);
    connect(m_header, &CPrintHeaderEdit::ByteCountChanged, this, &CPrintFlagDlg::ShowByteCount);
    // Before any load m_headerRead is empty, so the label shows the count passed in, 0.
    ShowByteCount(0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_sensorLine);
    layout->addWidget(headerBox);
    layout->addWidget(Buttons());

    // Nothing can be edited before the panel's options are known.
    for (auto* w : findChildren<QAbstractButton*>()) {
        // Buttons whose parent is a QDialogButtonBox stay enabled, so the dialog's own buttons
        // work before the load.
        if (qobject_cast<QDialogButtonBox*>(w->parentWidget()) == nullptr) w->setEnabled(false);
    }
    // The header editor is not a button, so it is disabled separately; OnLoad enables it only when
    // c.headerEnabled is set.
    m_header->setEnabled(false);
}

// Finds a button by the object name set from its id; Qt gives null for an id with no button, the
// header editor's included.
QAbstractButton* CPrintFlagDlg::Button(int id) const { return findChild<QAbstractButton*>(QString::number(id)); }

// An unchanged header is written back as read, redundant style bytes and
// all: the count then is that of the bytes read.
void CPrintFlagDlg::ShowByteCount(int bytes) {
    // While the runs still equal those of the header read, the count is the read bytes up to the
    // first NUL, capped at kPrintHeaderMaxBytes: "AB\0..." gives 2, and with no NUL, npos makes
    // min pick the whole size. Any edit that changes the runs leaves the count the editor emitted.
    if (!m_headerRead.empty() && m_header->Runs() == HeaderRunsOf(m_headerRead)) {
        const std::size_t end = std::min(m_headerRead.find('\0'), m_headerRead.size());
        bytes = static_cast<int>(std::min<std::size_t>(end, kPrintHeaderMaxBytes));
    }
    m_byteCount->setText(TrArg(IDS_HEADER_BYTE_COUNT, bytes));
}

void CPrintFlagDlg::OnLoad(const CKoralDecoder& panel) {
    const CPrintControls c = PrintControlsFromPanel(panel);
    for (QRadioButton* b : m_printer) b->setEnabled(true);
    for (QRadioButton* b : m_spacing) b->setEnabled(true);
    for (QRadioButton* b : m_recording) b->setEnabled(true);
    for (QRadioButton* b : m_dateFormat) b->setEnabled(true);
    m_sensorLine->setEnabled(true);

    m_printer[c.options.printer == PrinterType::TeklaR ? 1 : 0]->setChecked(true);
    // Out-of-range spacing is clamped before indexing: 0 checks "1" and 7 checks "4".
    m_spacing[static_cast<std::size_t>(std::clamp(c.options.lineSpacing, 1, 4) - 1)]->setChecked(true);
    m_recording[static_cast<std::size_t>(c.options.recording)]->setChecked(true);
    m_dateFormat[static_cast<std::size_t>(c.options.dateFormat)]->setChecked(true);
    m_sensorLine->setChecked(c.options.sensorLine);

    // This must be set before SetRuns, whose ByteCountChanged signal reaches ShowByteCount, which
    // compares against it.
    m_headerRead = c.headerRead;
    m_header->SetRuns(c.header);
    m_header->setEnabled(c.headerEnabled);
    for (QPushButton* b : m_styleButtons) b->setEnabled(c.headerEnabled);
    // Every load resets the typing style to Normal in both the checked button and the editor, so
    // the two agree.
    m_styleButtons[static_cast<std::size_t>(PrintStyle::Normal)]->setChecked(true);
    m_header->SetStyle(PrintStyle::Normal);
    if (c.headerEnabled) m_header->setFocus(Qt::OtherFocusReason);
}

void CPrintFlagDlg::ChooseStyle(PrintStyle style) {
    // Clicking a style button takes the focus from the editor; giving it back lets focusInEvent
    // restore the caret saved at focusOutEvent.
    m_header->SetStyle(style);
    // Back to the header, where the caret returns to where it was.
    m_header->setFocus(Qt::OtherFocusReason);
}

CPrintOptions CPrintFlagDlg::Options() const {
    CPrintOptions o;
    o.printer = m_printer[1]->isChecked() ? PrinterType::TeklaR : PrinterType::Tekla;
    for (std::size_t i = 0; i < m_spacing.size(); ++i) {
        if (m_spacing[i]->isChecked()) o.lineSpacing = static_cast<int>(i) + 1;
    }
    o.sensorLine = m_sensorLine->isChecked();
    // With neither index 1 nor index 2 checked (index 0 checked, or none), the result is
    // MemoryAndPrinter.
    o.recording = m_recording[1]->isChecked()   ? PrintRecording::Memory
                  : m_recording[2]->isChecked() ? PrintRecording::Printer
                                                : PrintRecording::MemoryAndPrinter;
    for (std::size_t i = 0; i < m_dateFormat.size(); ++i) {
        if (m_dateFormat[i]->isChecked()) o.dateFormat = static_cast<PrintDateFormat>(i);
    }
    return o;
}

bool CPrintFlagDlg::TakeResult() {
    // The result fields change only when PrintResultFromControls accepts; on refusal the previous
    // result stays and false is returned.
    const CChecked<CPrintResult> result = PrintResultFromControls(Options(), m_header->Runs(), m_headerRead);
    if (!result.Ok()) {
        Refuse(result.Error());
        return false;
    }
    m_resultOptions = result.Value().options;
    m_resultHeader = result.Value().header;
    return true;
}

void CPrintFlagDlg::StoreResult(COutgoingValues& out) const {
    ApplyPrintResult(CPrintResult{m_resultOptions, m_resultHeader}, out);
}

}  // namespace koral
