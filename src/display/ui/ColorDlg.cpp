/*
 * Builds the colours dialog: a grid of labelled swatch buttons, with one background swatch and one
 * text swatch per value row, each holding a copy of its row's colour. A click asks the chooser for
 * a colour, starting from the row's current one. The answer is written straight into the row
 * state; then the row widget is refreshed and the swatch repainted. The chooser is the Qt colour
 * dialog unless the constructor is given another.
 */
#include "display/ui/ColorDlg.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "display/ui/ColorStatic.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

// Row labels in the dialog's order (temperature 1, temperature 2, humidity,
// dew point, pressure, vapour), with the swatch ids of the dialog resource.
struct SwatchRow {
    Quantity quantity;
    const char* label;
    int backgroundId;
    int textId;
};
// The grid lines follow this table's order, while the array slots follow IndexOf(quantity).
constexpr SwatchRow kSwatchRows[] = {
    {Quantity::Temp1, "Temperatura 1", 1040, 1046},     {Quantity::Temp2, "Temperatura 2", 1041, 1047},
    {Quantity::Humidity, "Wilg. względna", 1042, 1048}, {Quantity::DewPoint, "Punkt rosy", 1043, 1049},
    {Quantity::Pressure, "Ciśnienie", 1044, 1050},      {Quantity::Vapour, "Zaw. pary wodnej", 1045, 1051},
};

}  // namespace

// The swatch stays grey until the dialog copies its row's colour in.
CColorRect::CColorRect(QWidget* parent) : QAbstractButton(parent), m_color(MakeRgb(128, 128, 128)) {
    setMinimumSize(48, 20);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CColorRect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour(RedOf(m_color), GreenOf(m_color), BlueOf(m_color));
    painter.fillRect(rect(), colour);
    if (!hasFocus()) return;
    // The focus shows as a frame inside the swatch, dark on a light colour
    // and light on a dark one; the swatch's edge keeps its colour.
    constexpr int kInset = 4;
    const QColor frame = colour.lightnessF() > 0.5 ? Qt::black : Qt::white;
    painter.setPen(QPen(frame, 2, Qt::DotLine));
    painter.drawRect(rect().adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
}

std::optional<ColorRef> CColorDlg::StandardColorChooser(QWidget* parent, ColorRef initial) {
    const QColor chosen = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent);
    // An invalid colour means the user cancelled the dialog, so no colour is returned.
    if (!chosen.isValid()) return std::nullopt;
    return MakeRgb(chosen.red(), chosen.green(), chosen.blue());
}

CColorDlg::CColorDlg(const RowWidgets& rows, QWidget* parent, ColorChooser chooser)
    : QDialog(parent), m_rows(rows), m_chooser(chooser ? std::move(chooser) : StandardColorChooser) {
    setWindowTitle(TrDialog("Kolory"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(TrDialog("Tło")), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(TrDialog("Tekst")), 0, 2, Qt::AlignCenter);
    int line = 1;
    for (const SwatchRow& r : kSwatchRows) {
        const auto index = static_cast<std::size_t>(IndexOf(r.quantity));
        grid->addWidget(new QLabel(TrDialog(r.label)), line, 0);
        // The background swatch goes in column 1 and the text swatch in column 2.
        for (bool text : {false, true}) {
            auto* swatch = new CColorRect(this);
            // The resource id becomes the object name; for example, temperature 1's text swatch is
            // named "1046".
            swatch->setObjectName(QString::number(text ? r.textId : r.backgroundId));
            swatch->setAccessibleName(TrDialog(r.label) + QStringLiteral(", ") + TrDialog(text ? "Tekst" : "Tło"));
            swatch->setAccessibleDescription(Tr(IDS_A11Y_COLOUR));
            const CValueRow& row = m_rows[index]->Row();
            swatch->m_color = text ? row.m_textColor : row.m_backColor;
            (text ? m_text : m_background)[index] = swatch;
            const Quantity q = r.quantity;
            // q and text are copied into the lambda, so each swatch reports its own row and its
            // own colour kind.
            connect(swatch, &CColorRect::clicked, this, [this, q, text] { OnSwatchClicked(q, text); });
            grid->addWidget(swatch, line, text ? 2 : 1);
        }
        ++line;
    }
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CColorRect* CColorDlg::Swatch(Quantity q, bool text) const {
    return (text ? m_text : m_background)[static_cast<std::size_t>(IndexOf(q))];
}

void CColorDlg::OnSwatchClicked(Quantity q, bool text) {
    CColorStatic* widget = m_rows[static_cast<std::size_t>(IndexOf(q))];
    CValueRow& row = widget->Row();
    ColorRef& colour = text ? row.m_textColor : row.m_backColor;
    // When the chooser returns nothing the colour stays as it was, yet the row is refreshed and
    // the swatch repainted anyway.
    if (const auto chosen = m_chooser(this, colour)) colour = *chosen;
    widget->Refresh();
    CColorRect* swatch = Swatch(q, text);
    swatch->m_color = colour;
    swatch->update();
}

}  // namespace koral
