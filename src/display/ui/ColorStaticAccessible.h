// What assistive technology (a screen reader, the desktop's accessibility
// bus) learns of a value row: an object named by the row's caption whose
// value is the text the row shows ("21.3 °C", "???"), with a note when the
// row blinks because its value is in error. The numeric value is offered too,
// so a change of value reaches the bus as a value change.
#pragma once

#include <QAccessibleWidget>

namespace koral {

class CColorStatic;

class CColorStaticAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleValueInterface {
public:
    explicit CColorStaticAccessible(CColorStatic* row);

    // The factory Qt asks for the accessible object of a widget; installed
    // once by the first row.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    // QAccessibleInterface
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface: the value text, read only.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleValueInterface: the number shown, none while "???".
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

private:
    const CColorStatic& Row() const;
};

}  // namespace koral
