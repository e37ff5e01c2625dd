// The editor of the printout header. Each character carries its print style
// (normal, condensed, wide) as a property of the text, shown in the style's
// colour; characters typed take the style chosen with the style buttons.
// The editor stops an edit that would make the header longer than the 48
// bytes the panel keeps, pastes plain text only, and puts the caret back
// where it was when it gets the focus again.
#pragma once

#include <QTextEdit>

#include "settings/PrintHeader.h"

namespace koral {

class CPrintHeaderEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CPrintHeaderEdit(int controlId, QWidget* parent = nullptr);

    // Replaces the content with styled text (the header read from the panel).
    void SetRuns(const StyledText& runs);
    // The content as styled text.
    StyledText Runs() const;
    // The bytes the content takes, style bytes and line breaks included.
    int ByteCount() const;

    // The style of characters typed from now on.
    void SetStyle(PrintStyle style) { m_style = style; }
    PrintStyle Style() const { return m_style; }

    // Typing, pasting or deleting through the editor, as the user would.
    void InsertTyped(const QString& text);

signals:
    void ByteCountChanged(int bytes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Runs `change`; when the header then exceeds 48 bytes the content and
    // the caret go back to what they were.
    template <class Change>
    void WithinLimit(Change change);
    void InsertText(QTextCursor& cursor, const QString& text, PrintStyle style);

    PrintStyle m_style = PrintStyle::Normal;
    int m_savedCaret = 0;
};

}  // namespace koral
