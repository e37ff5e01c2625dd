/*
 * Provides a line edit that undoes a user edit going over its character limit and emits Left when
 * the focus moves to another control. textChanged keeps the last text within the limit in
 * m_accepted. OnEdited runs for user edits only, through textEdited, and restores that text when
 * the limit is exceeded. focusOutEvent passes each loss of focus through LeftForAnotherControl
 * before emitting Left.
 */
#include "settings/ui/LeaveEdit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <algorithm>

namespace koral {
namespace {

bool LeftForAnotherControl(const QFocusEvent& event, const QWidget& edit) {
    // Focus lost to another window or to a popup does not count, nor does focus lost by an edit
    // that is hidden, for example while its dialog closes.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) return false;
    if (!edit.isVisible()) return false;
    // Focus moved by keyboard or any other non-mouse reason counts. A mouse click counts unless
    // the newly focused widget sits directly in a QDialogButtonBox.
    if (event.reason() != Qt::MouseFocusReason) return true;
    const QWidget* next = QApplication::focusWidget();
    return next == nullptr || qobject_cast<const QDialogButtonBox*>(next->parentWidget()) == nullptr;
}

}  // namespace

CLeaveEdit::CLeaveEdit(int controlId, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QString::number(controlId));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Also runs for setText, so text set by the dialog becomes the accepted text as well.
        if (m_limit == 0 || text.size() <= m_limit) m_accepted = text;
    });
    connect(this, &QLineEdit::textEdited, this, &CLeaveEdit::OnEdited);
}

void CLeaveEdit::SetCharacterLimit(int limit) { m_limit = limit; }

void CLeaveEdit::OnEdited() {
    if (m_limit == 0 || text().size() <= m_limit) return;
    // Pasting "xyz" at position 1 of "abc" gives "axyzbc" with the caret at 4; `added` is 3, so
    // the caret goes back to 1 in the restored "abc".
    const int added = static_cast<int>(text().size() - m_accepted.size());
    const int caret = std::max(0, cursorPosition() - added);
    setText(m_accepted);
    setCursorPosition(std::min(caret, static_cast<int>(m_accepted.size())));
    emit LimitReached(m_limit);
}

void CLeaveEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeftForAnotherControl(*event, *this)) emit Left();
}

}  // namespace koral
