// The port over a serial line (a built-in COM port, a USB-serial adapter or
// a pseudo-terminal) reached by its COM number.
#pragma once

#include <string>

#include "link/SerialCore.h"
#include "link/ThreadedPort.h"

namespace koral {

class CSerialPort : public CThreadedPort, public CSerialCore {
public:
    CSerialPort() = default;
    // Stops the reader, then closes the line (dropping DTR and RTS).
    ~CSerialPort() override;

    // Sets the kind to 0 (serial) and keeps the serial number as given,
    // unused. Closes the line first, so it takes at least the close pause.
    void Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) override;

    // Opens COM m_portNumber at 9600 8N1 with DTR and RTS raised. Fails when
    // the device is missing or busy and when its current settings cannot be
    // expressed as LineSettings (mark or space parity, 1.5 stop bits), even
    // though they would be overwritten. The main window calls this itself
    // before Start; the reader calls it again only while the line is closed.
    // After the device has gone away it opens the same device again (the
    // ports-folder entry or node it had), never another one the COM number
    // would fall back to meanwhile.
    bool Open() override;

    using CCommPort::Write;

protected:
    int ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) override;
    int WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) override;
    void CloseLostLine() override;

private:
    void CloseTraced();

    std::string m_openDevice;  // the device the line is open on
    std::string m_lostDevice;  // the device that went away, to be opened again
};

}  // namespace koral
