// "Kolory": twelve swatches, the background and text colour of each value
// row. A choice is applied to its row at once; the main window restores the
// colours from before the dialog when it does not end with OK.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "display/DisplayTypes.h"
#include "display/Quantity.h"

namespace koral {

class CColorStatic;

// A swatch that paints its whole area in one colour and reports clicks.
class CColorRect : public QWidget {
    Q_OBJECT
public:
    explicit CColorRect(QWidget* parent = nullptr);
    ColorRef m_color;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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
