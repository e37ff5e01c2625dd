/*
 * Edits the printout header as styled text. Each character's PrintStyle is a user property of its
 * char format, and each line break's is a property of the format of the block it opens; FormatOf
 * and BreakFormatOf write the property and StyleOf reads it. Runs() turns the document back into
 * merged StyledText, which ByteCount measures. Typing, pasting and the editor's own key handling
 * all pass through WithinLimit.
 */
#include "settings/ui/PrintHeaderEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <algorithm>

namespace koral {
namespace {

// The style of a character, and of the line break that ends a line (kept on
// the next line's block).
constexpr int kStyleProperty = QTextFormat::UserProperty + 1;

QTextCharFormat FormatOf(PrintStyle style) {
    const CRgb rgb = StyleColour(style);
    QTextCharFormat format;
    format.setForeground(QColor(rgb.red, rgb.green, rgb.blue));
    format.setProperty(kStyleProperty, static_cast<int>(style));
    return format;
}

QTextBlockFormat BreakFormatOf(PrintStyle style) {
    QTextBlockFormat format;
    format.setProperty(kStyleProperty, static_cast<int>(style));
    return format;
}

PrintStyle StyleOf(const QTextFormat& format, PrintStyle fallback) {
    // A missing property gives the caller's fallback; any stored value other than Condensed or
    // Wide reads as Normal.
    if (!format.hasProperty(kStyleProperty)) return fallback;
    const int value = format.intProperty(kStyleProperty);
    if (value == static_cast<int>(PrintStyle::Condensed)) return PrintStyle::Condensed;
    if (value == static_cast<int>(PrintStyle::Wide)) return PrintStyle::Wide;
    return PrintStyle::Normal;
}

void Append(StyledText& runs, PrintStyle style, const std::string& text) {
    if (text.empty()) return;
    // Adjacent text of one style merges: Normal "AB" followed by a Normal line break gives one run
    // "AB\n". Empty text adds nothing.
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text += text;
    } else {
        runs.push_back({style, text});
    }
}

}  // namespace

CPrintHeaderEdit::CPrintHeaderEdit(int controlId, QWidget* parent) : QTextEdit(parent) {
    setObjectName(QString::number(controlId));
    setAcceptRichText(false);
    // Restoring the content after an edit that went over the limit replaces
    // the document, which an undo history could not follow.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::NoWrap);
    connect(this, &QTextEdit::textChanged, this, [this] { emit ByteCountChanged(ByteCount()); });
}

void CPrintHeaderEdit::InsertText(QTextCursor& cursor, const QString& text, PrintStyle style) {
    // "\r" is dropped and the text is split at "\n", so "A\r\nB" gives lines "A" and "B", and
    // "A\n" gives "A" and an empty line.
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each line after the first opens a block whose format carries the break's style, which
        // Runs reads back.
        if (i > 0) cursor.insertBlock(BreakFormatOf(style), FormatOf(style));
        if (!lines[i].isEmpty()) cursor.insertText(lines[i], FormatOf(style));
    }
}

void CPrintHeaderEdit::SetRuns(const StyledText& runs) {
    {
        // Signals are held while the document is rebuilt, so ByteCountChanged fires once, after
        // the content is complete.
        const QSignalBlocker quiet(this);
        clear();
        QTextCursor cursor(document());
        for (const CStyledRun& run : runs) InsertText(cursor, QString::fromStdString(run.text), run.style);
    }
    m_savedCaret = 0;
    setTextCursor(QTextCursor(document()));
    emit ByteCountChanged(ByteCount());
}

StyledText CPrintHeaderEdit::Runs() const {
    StyledText runs;
    PrintStyle last = PrintStyle::Normal;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            // A block's format gives the style of the break before it; without the property, the
            // break takes the style last seen.
            last = StyleOf(block.blockFormat(), last);
            Append(runs, last, "\n");
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            last = StyleOf(fragment.charFormat(), PrintStyle::Normal);
            Append(runs, last, fragment.text().toStdString());
        }
    }
    return NormalisedRuns(runs);
}

int CPrintHeaderEdit::ByteCount() const { return HeaderByteCount(Runs()); }

template <class Change>
void CPrintHeaderEdit::WithinLimit(Change change) {
    const StyledText before = Runs();
    const int caret = textCursor().position();
    change();
    // During the change the label may already have received the over-limit count; SetRuns then
    // emits the restored one.
    if (ByteCount() <= kPrintHeaderMaxBytes) return;
    SetRuns(before);
    QTextCursor cursor = textCursor();
    // characterCount includes the final paragraph separator, so characterCount - 1 is the end of
    // the text, and the caret is clamped to it.
    cursor.setPosition(std::min(caret, static_cast<int>(document()->characterCount()) - 1));
    setTextCursor(cursor);
}

void CPrintHeaderEdit::InsertTyped(const QString& text) {
    WithinLimit([&] {
        QTextCursor cursor = textCursor();
        InsertText(cursor, text, m_style);
        setTextCursor(cursor);
    });
}

void CPrintHeaderEdit::keyPressEvent(QKeyEvent* event) {
    // Return and Enter become "\n" and are inserted in the chosen style rather than left to the
    // base editor.
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    // Printable text typed with Ctrl, Alt or Meta goes to the base editor, so shortcuts keep
    // working.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (lineBreak || typed) {
        InsertTyped(lineBreak ? QStringLiteral("\n") : text);
        event->accept();
        return;
    }
    // Deleting, moving, selecting, copying: the editor's own handling.
    WithinLimit([&] { QTextEdit::keyPressEvent(event); });
}

bool CPrintHeaderEdit::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

// Plain text only: the style of pasted text is the one chosen for typing.
void CPrintHeaderEdit::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) InsertTyped(source->text());
}

QMimeData* CPrintHeaderEdit::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    // Only plain text leaves the editor, so copied text carries no styles and, when pasted back,
    // takes the typing style.
    mime->setText(textCursor().selection().toPlainText());
    return mime;
}

void CPrintHeaderEdit::focusOutEvent(QFocusEvent* event) {
    m_savedCaret = textCursor().selectionStart();
    QTextEdit::focusOutEvent(event);
}

void CPrintHeaderEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(m_savedCaret, static_cast<int>(document()->characterCount()) - 1));
    setTextCursor(cursor);
}

}  // namespace koral
