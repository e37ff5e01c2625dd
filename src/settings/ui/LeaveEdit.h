// A line edit that tells when the user leaves it for another control of its
// dialog, where the dialog checks and tidies what was typed. A click on the
// dialog's OK or "Anuluj" does not count: OK checks every edit itself (so a
// malformed entry is reported once, not once for the click and once for
// OK) and "Anuluj" drops them all. Nor does the window losing the
// activation, for example to a message box.
#pragma once

#include <QLineEdit>
#include <string>

class QFocusEvent;

namespace koral {

class CLeaveEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CLeaveEdit(int controlId, QWidget* parent = nullptr);

    // The text as UTF-8, for the rules.
    std::string Utf8Text() const { return text().toStdString(); }

    // The most characters the field takes. An edit of the user's (a key, a
    // paste) that would make the text longer is undone as a whole, never
    // cut, and LimitReached tells the dialog, which says the limit.
    void SetCharacterLimit(int limit);
    int CharacterLimit() const { return m_limit; }

signals:
    void Left();
    void LimitReached(int limit);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnEdited();

    int m_limit = 0;  // 0: none
    QString m_accepted;
};

}  // namespace koral
