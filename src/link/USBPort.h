// The port over the USB-serial chip of the panel, found by the panel's
// description and, optionally, its serial number. With the chip maker's D2XX
// library installed the port goes through it; without it, through the
// kernel's own driver: the panel's terminal (/dev/ttyUSBn) is found in sysfs
// and driven with the serial port's code.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "link/Ftd2xx.h"
#include "link/LineSettings.h"
#include "link/SerialCore.h"
#include "link/ThreadedPort.h"
#include "link/UsbTtyPanels.h"

namespace koral {

// Read limit for the bytes that are already waiting.
constexpr int kUsbWaitingReadLimitMs = 1;

class CUSBPort : public CThreadedPort, public CFtd2xx {
public:
    // `libraryName` as for CFtd2xx; `ttyPaths` where the panels are sought
    // when that library cannot be loaded.
    explicit CUSBPort(std::string libraryName = kD2xxLibraryName, UsbTtyPaths ttyPaths = {});
    // Stops the reader, closes the device and releases the library.
    ~CUSBPort() override;

    // Sets the kind to 1 (USB) and the number to 0 whatever is passed; the
    // serial number binds the port to one panel, empty takes the first free
    // panel. Closes the device but keeps the library loaded.
    void Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) override;

    // Opens the panel and applies m_line: through the D2XX library by
    // m_openSpec when the library loads, else through the terminal of the
    // panel with the serial number (any panel's when empty; busy ones are
    // passed over), looked up in sysfs at each attempt, so a panel that
    // comes back under another ttyUSBn is found again. The main window does
    // not call it: the reader's first pass opens the device, and keeps trying
    // while none matches.
    bool Open() override;

    // The serial numbers to choose from: through the D2XX library when it
    // loads, every device's that has one (then the library is released);
    // otherwise those of the panels sysfs lists. False when neither list
    // could be taken.
    bool ListSerialNumbers(std::vector<std::string>& serialNumbers);

    using CCommPort::Write;

    // How the open line is reached.
    enum class Route { None, D2xx, KernelTty };
    Route OpenRoute() const { return m_route.load(); }
    // The terminal the line is open on (kernel route), empty otherwise.
    std::string TtyDevice() const;

    // "Panel Koral, Metrona/" followed by the serial number (which may be
    // empty: then any panel matches).
    std::string m_openSpec;
    LineSettings m_line = kPanelLineSettings;

protected:
    int ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) override;
    int WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) override;
    // The library gives a read limit of 0 no defined meaning: the bytes that
    // have arrived are taken with the shortest limit it has.
    int ReadWaiting(std::uint8_t* buffer, int& count) override;
    void CloseLostLine() override;
    std::string ErrorText(int error) const override;

private:
    bool OpenThroughLibrary();
    bool OpenThroughTty();
    void CloseLine();
    void CloseTraced();

    UsbTtyPaths m_ttyPaths;
    CSerialCore m_tty;
    std::atomic<Route> m_route{Route::None};
    // The route of the last opening attempt: its error numbers are the
    // library's statuses or errno values.
    std::atomic<Route> m_attemptRoute{Route::None};
    mutable std::mutex m_ttyDeviceLock;
    std::string m_ttyDevice;
};

}  // namespace koral
