// The server address of the modem: four fields of up to three digits
// separated by dots. Typing "." (or a third digit) moves on to the next
// field; Backspace in an empty field goes back to the previous one. What is
// typed stays as typed: the dialog refuses a part above 255 or an empty one
// at OK.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class QLineEdit;

namespace koral {

class CIpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressEdit(int controlId, QWidget* parent = nullptr);

    void SetParts(const std::array<std::string, 4>& parts);
    std::array<std::string, 4> Parts() const;

    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    // Puts the focus on part `index` (0 .. 3) with its text selected.
    void FocusPart(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEdited(std::size_t index);
    void MoveTo(std::size_t index);

    std::array<QLineEdit*, 4> m_fields{};
    // A third digit has just moved the caret on: the "." typed next only
    // ends that field, already ended.
    bool m_movedByDigits = false;
};

}  // namespace koral
