/*
 * Builds four digit fields separated by dot labels and filters their key presses in the widget
 * itself. Typing reaches OnEdited through textEdited: after a third digit it moves to the next
 * field and sets m_movedByDigits. eventFilter clears that flag on every key press, swallows dots,
 * and only moves on for a dot that is not right after such a move and not in an empty field.
 * Backspace at the start of a field goes to the end of the previous one. Parts and SetParts pass
 * texts through unchecked.
 */
#include "settings/ui/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <utility>

namespace koral {

CIpAddressEdit::CIpAddressEdit(int controlId, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(controlId));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = new QLineEdit(this);
        // Each field is named after the control id and its position: field 2 of control 5 is
        // "5.2".
        field->setObjectName(QStringLiteral("%1.%2").arg(controlId).arg(i));
        // Only digits are accepted, and an empty field is allowed.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        // Wide enough for four zeros plus 12 pixels of margin.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        m_fields[i] = field;
        if (i > 0) row->addWidget(new QLabel(QStringLiteral("."), this));
        row->addWidget(field);
    }
    // Focusing the widget puts the focus on the first field.
    setFocusProxy(m_fields[0]);
}

void CIpAddressEdit::SetParts(const std::array<std::string, 4>& parts) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->setText(QString::fromStdString(parts[i]));
}

std::array<std::string, 4> CIpAddressEdit::Parts() const {
    std::array<std::string, 4> parts;
    for (std::size_t i = 0; i < m_fields.size(); ++i) parts[i] = m_fields[i]->text().toStdString();
    return parts;
}

// Out-of-range indexes are clamped: -1 goes to part 0 and 7 to part 3.
void CIpAddressEdit::FocusPart(int index) { MoveTo(static_cast<std::size_t>(std::clamp(index, 0, 3))); }

void CIpAddressEdit::OnEdited(std::size_t index) {
    // A third digit in the last field stays there, since there is no next field.
    if (m_fields[index]->text().size() == 3 && index + 1 < m_fields.size()) {
        MoveTo(index + 1);
        m_movedByDigits = true;
    }
}

void CIpAddressEdit::MoveTo(std::size_t index) {
    m_fields[index]->setFocus(Qt::TabFocusReason);
    // The moved-to field is selected whole, so typing replaces what it held.
    m_fields[index]->selectAll();
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The flag is read and cleared on every key press, so only the key right after an automatic
    // move sees it.
    const bool movedByDigits = std::exchange(m_movedByDigits, false);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (watched != m_fields[i]) continue;
        const bool dot = key->key() == Qt::Key_Period || key->text() == QStringLiteral(".");
        if (dot) {
            // Typing "192" moves on by itself, and the "." after it does nothing. With "10." the
            // dot moves on. A dot in an empty field, or in the last field, is only swallowed.
            if (!movedByDigits && i + 1 < m_fields.size() && !m_fields[i]->text().isEmpty()) MoveTo(i + 1);
            return true;  // a dot is never part of a field
        }
        // Only a Backspace with the caret at the start and no selection goes back; any other
        // Backspace edits the field as usual.
        if (key->key() == Qt::Key_Backspace && i > 0 && m_fields[i]->cursorPosition() == 0 &&
            !m_fields[i]->hasSelectedText()) {
            MoveTo(i - 1);
            // Puts the caret after the last character without a selection, so the next Backspace
            // deletes a digit instead of the text selected by MoveTo.
            m_fields[i - 1]->end(false);
            return true;
        }
    }
    // Every key other than a dot or a handled Backspace reaches the field as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace koral
