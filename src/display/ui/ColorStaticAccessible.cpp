/*
 * Exposes a value row to assistive technology as read-only static text that also offers the text
 * and value interfaces. The factory installed by CColorStatic creates one of these per row widget.
 * Every answer is read from the widget and its row state at the moment it is asked for.
 */
#include "display/ui/ColorStaticAccessible.h"

#include <algorithm>

#include "display/ui/ColorStatic.h"
#include "resources/ui/UiText.h"

namespace koral {

CColorStaticAccessible::CColorStaticAccessible(CColorStatic* row) : QAccessibleWidget(row, QAccessible::StaticText) {}

QAccessibleInterface* CColorStaticAccessible::Factory(const QString&, QObject* object) {
    // Any other object gets nullptr, which leaves it to other factories.
    if (auto* row = qobject_cast<CColorStatic*>(object)) return new CColorStaticAccessible(row);
    return nullptr;
}

// The cast holds because the factory builds this only for a CColorStatic.
const CColorStatic& CColorStaticAccessible::Row() const { return *static_cast<const CColorStatic*>(widget()); }

QString CColorStaticAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // A name set on the widget takes precedence over the row caption.
            return widget()->accessibleName().isEmpty() ? Row().AccessibleName() : widget()->accessibleName();
        case QAccessible::Value: return Row().AccessibleValueText();
        // Only a row without a value has a description.
        case QAccessible::Description: return Row().Row().IsValueShown() ? QString() : Tr(IDS_A11Y_NO_VALUE);
        default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State CColorStaticAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
}

void* CColorStaticAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// There is no selection, only an empty range at 0.
void CColorStaticAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString CColorStaticAccessible::text(int startOffset, int endOffset) const {
    const QString value = Row().AccessibleValueText();
    // An end below zero or past the end means the end of the text, and the start is then clamped
    // into [0, end]: "21,3 °C" with (2, -1) gives ",3 °C".
    if (endOffset < 0 || endOffset > value.size()) endOffset = static_cast<int>(value.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return value.mid(startOffset, endOffset - startOffset);
}

int CColorStaticAccessible::characterCount() const { return static_cast<int>(Row().AccessibleValueText().size()); }

QRect CColorStaticAccessible::characterRect(int) const { return {}; }

QString CColorStaticAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QVariant CColorStaticAccessible::currentValue() const {
    // Stale or blinking values still report their number.
    if (!Row().Row().IsValueShown()) return {};
    return Row().Row().GetShownValue();
}

}  // namespace koral
