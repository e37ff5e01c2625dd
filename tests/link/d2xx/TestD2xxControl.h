// The test side of the D2XX-compatible test library: virtual USB devices
// whose byte streams the tests supply, and counters the tests read back.
// The library exports these functions besides the nineteen entry points;
// tests reach them through CTestD2xx (tests/link/TestD2xx.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace koral::test {

// The byte stream behind a virtual device (a virtual panel in the tests).
// Called from the library while the device lives, never after it has been
// removed.
class IVirtualUsbStream {
public:
    // Bytes the program wrote to the device.
    virtual void Receive(const std::uint8_t* bytes, std::size_t count) = 0;
    // Up to `max` bytes the device sends now; returns how many.
    virtual std::size_t Take(std::uint8_t* out, std::size_t max) = 0;

protected:
    ~IVirtualUsbStream() = default;
};

// The modem lines and line settings a device was given last.
struct VirtualUsbLine {
    int dtr = 0;
    int rts = 0;
    unsigned baudRate = 0;
    unsigned wordLength = 0;
    unsigned stopBits = 0;
    unsigned parity = 0;
    unsigned flow = 0;
};

}  // namespace koral::test

extern "C" {
// Removes every device, open or not, and clears the injected failures.
using PFN_TestD2xxReset = void (*)();
// Attaches a device at the end of the list. `stream` may be null (a device
// that never answers). Returns 0, or -1 when the location is taken.
using PFN_TestD2xxAdd = int (*)(const char* description, const char* serialNumber, unsigned location,
                                koral::test::IVirtualUsbStream* stream);
// Unplugs a device: it leaves the list, and calls on its open handles fail.
using PFN_TestD2xxRemove = void (*)(unsigned location);
// Marks a device as held open by another program (its record then carries
// a handle) or frees it again.
using PFN_TestD2xxHold = void (*)(unsigned location, int held);
// How often the device was opened, and whether it is open now.
using PFN_TestD2xxOpenCount = int (*)(unsigned location);
using PFN_TestD2xxIsOpen = int (*)(unsigned location);
// Calls of FT_Read and of FT_SetTimeouts on the device's handles so far,
// failed ones included.
using PFN_TestD2xxReadCalls = long (*)(unsigned location);
using PFN_TestD2xxTimeoutCalls = long (*)(unsigned location);
// Calls of FT_CreateDeviceInfoList so far (one per opening attempt or listing).
using PFN_TestD2xxListCalls = long (*)();
// The lines and settings the device was given last; 0 when it is unknown.
using PFN_TestD2xxLine = int (*)(unsigned location, koral::test::VirtualUsbLine* line);
// Makes every later call of the named entry point fail with `status`
// (0 clears the failure).
using PFN_TestD2xxFail = void (*)(const char* function, unsigned status);
}
