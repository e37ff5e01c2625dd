#include "settings/ui/LeaveEdit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>

namespace koral {
namespace {

bool LeftForAnotherControl(const QFocusEvent& event, const QWidget& edit) {
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) return false;
    if (!edit.isVisible()) return false;
    if (event.reason() != Qt::MouseFocusReason) return true;
    const QWidget* next = QApplication::focusWidget();
    return next == nullptr || qobject_cast<const QDialogButtonBox*>(next->parentWidget()) == nullptr;
}

}  // namespace

CLeaveEdit::CLeaveEdit(int controlId, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QString::number(controlId));
}

void CLeaveEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeftForAnotherControl(*event, *this)) emit Left();
}

}  // namespace koral
