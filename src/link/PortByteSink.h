// Where a port delivers the bytes it receives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace koral {

// The port's reader thread hands over every received byte, in line order:
// all the bytes one read took at once in a single PostBytes call. The call
// must return at once (the main window queues them and posts an event to its
// own thread): the reader never waits on the receiving side, so the window
// may stop the reader from inside its own handlers without a deadlock.
class IPortByteSink {
public:
    virtual void PostByte(std::uint8_t b) = 0;

    // A burst of `count` bytes, in line order. By default one PostByte each.
    virtual void PostBytes(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            PostByte(bytes[i]);
        }
    }

protected:
    ~IPortByteSink() = default;
};

}  // namespace koral
