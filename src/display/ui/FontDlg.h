// "Czcionki": a preview "0123456789." per value row in the row's value font.
// A click opens the font chooser; the choice goes to the row and its preview
// at once. The main window restores the fonts from before the dialog when it
// does not end with OK. The caption band keeps its font.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <optional>

#include "display/DisplayTypes.h"
#include "display/Quantity.h"

namespace koral {

class CColorStatic;

// A preview "0123456789." in a row's font, centred, that reports clicks. It
// is a button: Tab reaches it, Space presses it, and assistive technology
// meets a button it can press.
class CFontPreview : public QAbstractButton {
    Q_OBJECT
public:
    explicit CFontPreview(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CFontDlg : public QDialog {
    Q_OBJECT
public:
    using RowWidgets = std::array<CColorStatic*, kQuantityCount>;
    using FontChooser = std::function<std::optional<LogFont>(QWidget* parent, const LogFont& initial)>;

    CFontDlg(const RowWidgets& rows, QWidget* parent = nullptr, FontChooser chooser = {});

    CFontPreview* Preview(Quantity q) const { return m_previews[static_cast<std::size_t>(IndexOf(q))]; }
    void OnPreviewClicked(Quantity q);

    static std::optional<LogFont> StandardFontChooser(QWidget* parent, const LogFont& initial);
    // What the chooser's answer makes of the row's font record: `initial`
    // itself when the answer is the font it opened with (`start`).
    static LogFont FontChosen(const LogFont& initial, const QFont& start, const QFont& chosen);
    // A preview shows the face and style at a bounded height.
    static QFont PreviewFont(const LogFont& font);

private:
    RowWidgets m_rows;
    FontChooser m_chooser;
    std::array<CFontPreview*, kQuantityCount> m_previews{};
};

}  // namespace koral
