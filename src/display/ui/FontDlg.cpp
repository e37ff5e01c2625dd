#include "display/ui/FontDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "display/DisplayTypes.h"
#include "display/ui/ColorStatic.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

struct PreviewRow {
    Quantity quantity;
    const char* label;
    int previewId;
};
constexpr PreviewRow kPreviewRows[] = {
    {Quantity::Temp1, "Temperatura 1", 1039},     {Quantity::Temp2, "Temperatura 2", 1041},
    {Quantity::Humidity, "Wilg. względna", 1042}, {Quantity::Pressure, "Ciśnienie", 1044},
    {Quantity::DewPoint, "Punkt rosy", 1043},     {Quantity::Vapour, "Zaw. pary wodnej", 1040},
};

}  // namespace

CFontPreview::CFontPreview(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("0123456789."));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize CFontPreview::sizeHint() const {
    const QFontMetrics metrics(font());
    constexpr int kPadding = 4;
    return {metrics.horizontalAdvance(text()) + 2 * kPadding, metrics.height() + 2 * kPadding};
}

void CFontPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The focus shows as the palette's selection, as a chosen list entry does.
    if (hasFocus()) painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setFont(font());
    painter.setPen(palette().color(hasFocus() ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

std::optional<LogFont> CFontDlg::StandardFontChooser(QWidget* parent, const LogFont& initial) {
    // The chooser lists real faces: open it at the face an alias such as
    // "Arial" resolves to.
    QFont start = CColorStatic::FontOf(initial);
    const QFontInfo face(start);
    start.setFamily(face.family());
    // And at the face's own style by its name ("Regular"): without a name the
    // chooser looks the style up by a name it makes from weight and slant,
    // which a translation of Qt's texts renders in Polish, finds none of the
    // face's styles under it, and opens on another (Bold Italic).
    start.setStyleName(face.styleName());
    QFontDialog chooser(start, parent);
    chooser.setOption(QFontDialog::DontUseNativeDialog);
    // A row has no underline or strike-out: the chooser does not offer them.
    for (QCheckBox* effect : chooser.findChildren<QCheckBox*>()) {
        if (QWidget* group = effect->parentWidget(); qobject_cast<QGroupBox*>(group) != nullptr) group->hide();
    }
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return FontChosen(initial, start, chooser.selectedFont());
}

LogFont CFontDlg::FontChosen(const LogFont& initial, const QFont& start, const QFont& chosen) {
    const QFontInfo before(start);
    const int chosenPixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : QFontInfo(chosen).pixelSize();
    // The chooser offers whole point sizes: a pixel either way is the same size.
    const bool unchanged = chosen.family() == before.family() && std::abs(chosenPixels - before.pixelSize()) <= 1 &&
                           chosen.weight() == before.weight() && chosen.italic() == before.italic();
    // Accepted as it opened: the stored face name (an alias such as "Arial"
    // included) and height stay as they are.
    if (unchanged) return initial;
    LogFont font = initial;
    font.lfFaceName = LimitFaceName(chosen.family().toStdString());
    font.lfHeight = -std::max(chosenPixels, 1);  // the chooser gives the em size
    font.lfWeight = chosen.weight() == QFont::Normal ? 0 : static_cast<int>(chosen.weight());
    font.lfItalic = chosen.italic() ? 1 : 0;
    return font;
}

QFont CFontDlg::PreviewFont(const LogFont& font) {
    // The face and style are what the previews compare: at most this high, so
    // the dialog stays small beside the rows.
    constexpr int kMaxPreviewEmPixels = 28;
    QFont preview = CColorStatic::FontOf(font);
    preview.setPixelSize(std::min(preview.pixelSize(), kMaxPreviewEmPixels));
    return preview;
}

CFontDlg::CFontDlg(const RowWidgets& rows, QWidget* parent, FontChooser chooser)
    : QDialog(parent), m_rows(rows), m_chooser(chooser ? std::move(chooser) : StandardFontChooser) {
    setWindowTitle(TrDialog("Czcionki"));
    auto* grid = new QGridLayout;
    int line = 0;
    for (const PreviewRow& r : kPreviewRows) {
        const auto index = static_cast<std::size_t>(IndexOf(r.quantity));
        grid->addWidget(new QLabel(TrDialog(r.label)), line, 0);
        auto* preview = new CFontPreview(this);
        preview->setObjectName(QString::number(r.previewId));
        preview->setFont(PreviewFont(m_rows[index]->Row().ValueFont()));
        preview->setAccessibleName(TrDialog(r.label));
        preview->setAccessibleDescription(Tr(IDS_A11Y_FONT));
        const Quantity q = r.quantity;
        connect(preview, &CFontPreview::clicked, this, [this, q] { OnPreviewClicked(q); });
        m_previews[index] = preview;
        grid->addWidget(preview, line, 1);
        ++line;
    }
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CFontDlg::OnPreviewClicked(Quantity q) {
    CColorStatic* widget = m_rows[static_cast<std::size_t>(IndexOf(q))];
    const std::optional<LogFont> chosen = m_chooser(this, widget->Row().ValueFont());
    if (!chosen) return;
    widget->Row().SetValueFont(*chosen);
    widget->ApplyValueFont();
    Preview(q)->setFont(PreviewFont(*chosen));
}

}  // namespace koral
