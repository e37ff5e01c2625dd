// A serial line over the POSIX terminal interface: opening by COM number,
// line settings, time-limited reads and writes, and closing.
#pragma once

#include <cstdint>
#include <string>

#include "link/LineSettings.h"

namespace koral {

// Every close pauses this long after dropping DTR and RTS, so that the device
// sees the lines down before the port can be opened again.
constexpr int kClosePauseMs = 100;

class CSerialCore {
public:
    CSerialCore() = default;
    ~CSerialCore();

    CSerialCore(const CSerialCore&) = delete;
    CSerialCore& operator=(const CSerialCore&) = delete;

    // Each operation returns 0 on success, otherwise the errno value of the
    // failing call, ERROR_INVALID_PARAMETER for a value outside the accepted
    // ones, or ERROR_TIMEOUT for a transfer cut short by its time limit.

    // Opens the device COMn resolves to (see ComPortNames.h), for this
    // program alone: a port another program holds fails with EBUSY.
    int Open(int portNumber);
    // Opens that device node (or ports-folder entry) the same way.
    int OpenDevice(const std::string& device);
    // Drops DTR and RTS, discards what is queued in both directions, pauses
    // kClosePauseMs (also when nothing was open) and closes the device.
    int Close();

    // Reads `count` bytes within `timeoutMs` (0 = what is there now, -1 = no
    // limit). On a short read `count` becomes the number read and the result
    // is ERROR_TIMEOUT. A device that has gone away gives EIO at once.
    int Read(int& count, std::uint8_t* buffer, int timeoutMs);
    // Writes `count` bytes within `timeoutMs` in total (-1 = no limit, 0 is
    // refused); a write cut short gives ERROR_TIMEOUT.
    int Write(int count, const std::uint8_t* buffer, int timeoutMs);

    int GetSettings(LineSettings& settings);
    int SetSettings(const LineSettings& settings);

    // Remembers the limits of the next reads and writes; nothing is done when
    // both equal the remembered ones.
    int SetTimeouts(int readMs, int writeMs);

    bool IsDeviceOpen() const { return m_hComm >= 0; }

protected:
    int m_hComm = -1;        // the open device, -1 when closed
    int m_readTimeout = -1;  // -1 = not set yet
    int m_writeTimeout = -1;

private:
    void CloseDescriptor();
    // Raises (`raise`) or drops the given modem lines; a device without modem
    // lines counts as done.
    int SetModemLines(int lines, bool raise);
};

}  // namespace koral
