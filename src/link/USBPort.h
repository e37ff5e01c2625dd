// The port over the USB-serial chip of the panel, reached through the chip's
// library by the panel's description and, optionally, its serial number.
#pragma once

#include <string>

#include "link/Ftd2xx.h"
#include "link/LineSettings.h"
#include "link/ThreadedPort.h"

namespace koral {

// The product description of the panel's USB chip.
constexpr const char* kPanelUsbDescription = "Panel Koral, Metrona";
// Read limit for the bytes that are already waiting.
constexpr int kUsbWaitingReadLimitMs = 1;

class CUSBPort : public CThreadedPort, public CFtd2xx {
public:
    explicit CUSBPort(std::string libraryName = kD2xxLibraryName);
    // Stops the reader, closes the device and releases the library.
    ~CUSBPort() override;

    // Sets the kind to 1 (USB) and the number to 0 whatever is passed; the
    // serial number binds the port to one panel, empty takes the first free
    // panel. Closes the device but keeps the library loaded.
    void Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) override;

    // Opens the panel named by m_openSpec and applies m_line. The main window
    // does not call it: the reader's first pass opens the device, and keeps
    // trying while none matches.
    bool Open() override;

    using CCommPort::Write;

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
    void CloseTraced();
};

}  // namespace koral
