#include "display/ui/FontDlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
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
    {Quantity::Temp1, "Temperatura 1", 1039},    {Quantity::Temp2, "Temperatura 2", 1041},
    {Quantity::Humidity, "Wilg. względna", 1042}, {Quantity::Pressure, "Ciśnienie", 1044},
    {Quantity::DewPoint, "Punkt rosy", 1043},     {Quantity::Vapour, "Zaw. pary wodnej", 1040},
};

}  // namespace

std::optional<LogFont> CFontDlg::StandardFontChooser(QWidget* parent, const LogFont& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, CColorStatic::FontOf(initial), parent, QString(),
                                              QFontDialog::DontUseNativeDialog);
    if (!ok) return std::nullopt;
    LogFont font = initial;
    font.lfFaceName = LimitFaceName(chosen.family().toStdString());
    font.lfHeight = chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSize() * 4 / 3;
    font.lfWeight = chosen.weight() == QFont::Normal ? 0 : static_cast<int>(chosen.weight());
    font.lfItalic = chosen.italic() ? 1 : 0;
    return font;
}

CFontDlg::CFontDlg(const RowWidgets& rows, QWidget* parent, FontChooser chooser)
    : QDialog(parent), m_rows(rows), m_chooser(chooser ? std::move(chooser) : StandardFontChooser) {
    setWindowTitle(TrDialog("Czcionki"));
    auto* grid = new QGridLayout;
    int line = 0;
    for (const PreviewRow& r : kPreviewRows) {
        const auto index = static_cast<std::size_t>(IndexOf(r.quantity));
        grid->addWidget(new QLabel(TrDialog(r.label)), line, 0);
        auto* preview = new QLabel(QStringLiteral("0123456789."), this);
        preview->setObjectName(QString::number(r.previewId));
        preview->setAlignment(Qt::AlignCenter);
        preview->setFont(CColorStatic::FontOf(m_rows[index]->Row().ValueFont()));
        preview->installEventFilter(this);
        m_previews[index] = preview;
        grid->addWidget(preview, line, 1);
        ++line;
    }
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

bool CFontDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (Quantity q : kAllQuantities) {
            if (watched == Preview(q)) {
                OnPreviewClicked(q);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFontDlg::OnPreviewClicked(Quantity q) {
    CColorStatic* widget = m_rows[static_cast<std::size_t>(IndexOf(q))];
    const std::optional<LogFont> chosen = m_chooser(this, widget->Row().ValueFont());
    if (!chosen) return;
    widget->Row().SetValueFont(*chosen);
    widget->ApplyValueFont();
    Preview(q)->setFont(CColorStatic::FontOf(*chosen));
}

}  // namespace koral
