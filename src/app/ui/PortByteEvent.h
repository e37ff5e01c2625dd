// A received byte on its way from a port's reader thread to the main window:
// posted into the window's event queue, so bytes arrive in order on the
// window's thread and the reader never waits.
#pragma once

#include <QEvent>
#include <cstdint>

namespace koral {

class CPortByteEvent : public QEvent {
public:
    // WM_USER + 4 of the design; Qt's user event range starts at 1000.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 4);

    explicit CPortByteEvent(std::uint8_t byte) : QEvent(kType), m_byte(byte) {}
    std::uint8_t Byte() const { return m_byte; }

private:
    std::uint8_t m_byte;
};

}  // namespace koral
