// Received bytes are waiting in the main window's receive queue: posted by a
// port's reader thread when the queue was empty, so the window thread takes
// the bytes in order, as many as have come, and the reader never waits.
#pragma once

#include <QEvent>
#include <cstdint>

namespace koral {

class CPortBytesEvent : public QEvent {
public:
    // WM_USER + 4 of the design; Qt's user event range starts at 1000.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 4);

    CPortBytesEvent() : QEvent(kType) {}
};

// One byte in the event itself: the main window's former way, one event per
// byte. Kept until no window posts it any more.
class CPortByteEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = CPortBytesEvent::kType;

    explicit CPortByteEvent(std::uint8_t byte) : QEvent(kType), m_byte(byte) {}
    std::uint8_t Byte() const { return m_byte; }

private:
    std::uint8_t m_byte;
};

}  // namespace koral
