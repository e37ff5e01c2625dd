// The server address of the modem: four fields of 0 .. 255 separated by
// dots. Typing "." (or a third digit) moves on to the next field; Backspace
// in an empty field goes back to the previous one.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QLineEdit;

namespace koral {

class CIpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressEdit(int controlId, QWidget* parent = nullptr);

    void SetAddress(const std::array<std::uint8_t, 4>& address);
    // An empty field counts as 0.
    std::array<std::uint8_t, 4> Address() const;

    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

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
