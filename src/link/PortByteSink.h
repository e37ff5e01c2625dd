// Where a port delivers the bytes it receives.
#pragma once

#include <cstdint>

namespace koral {

// The port's reader thread calls PostByte once per received byte, in line
// order. The call must return at once (the main window posts an event to its
// own queue): the reader never waits on the receiving side, so the window may
// stop the reader from inside its own handlers without a deadlock.
class IPortByteSink {
public:
    virtual void PostByte(std::uint8_t b) = 0;

protected:
    ~IPortByteSink() = default;
};

}  // namespace koral
