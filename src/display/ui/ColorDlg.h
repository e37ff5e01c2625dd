// "Kolory": twelve swatches, the background and text colour of each value
// row. A choice is applied to its row at once; the main window restores the
// colours from before the dialog when it does not end with OK.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "display/DisplayTypes.h"
#include "display/Quantity.h"

namespace koral {

class CColorStatic;

// A swatch that paints its whole area in one colour and reports clicks. It
// is a button: Tab reaches it, Space presses it, and assistive technology
// meets a button it can press.
class CColorRect : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorRect(QWidget* parent = nullptr);
    ColorRef m_color;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CColorDlg : public QDialog {
    Q_OBJECT
public:
    using RowWidgets = std::array<CColorStatic*, kQuantityCount>;
    // The colour chooser: the chosen colour on OK. Replaceable for tests.
    using ColorChooser = std::function<std::optional<ColorRef>(QWidget* parent, ColorRef initial)>;

    CColorDlg(const RowWidgets& rows, QWidget* parent = nullptr, ColorChooser chooser = {});

    // The swatch of a row's background (or text) colour.
    CColorRect* Swatch(Quantity q, bool text) const;
    // What a click on that swatch does.
    void OnSwatchClicked(Quantity q, bool text);

    static std::optional<ColorRef> StandardColorChooser(QWidget* parent, ColorRef initial);

private:
    RowWidgets m_rows;
    ColorChooser m_chooser;
    std::array<CColorRect*, kQuantityCount> m_background{};
    std::array<CColorRect*, kQuantityCount> m_text{};
};

}  // namespace koral
