// The port the program talks to the panel through: it moves bytes and nothing
// else. Two implementations exist, CSerialPort and CUSBPort.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace koral {

class IPortByteSink;

// Size of the one-frame outgoing slot.
constexpr int kTxBufferSize = 256;

class CCommPort {
public:
    CCommPort() = default;
    virtual ~CCommPort() = default;

    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    // Prepares the port for a line without opening it: stops the reader,
    // closes the line and remembers where received bytes go. Must be called
    // once before Open or Start.
    virtual void Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber);

    // Opens and configures the line; true on success.
    virtual bool Open();

    // Stops a reader thread that still runs and starts a new one; true when
    // the thread was created.
    virtual bool Start();

    // Hands one frame to the reader thread, which sends it once the line has
    // been quiet for a full read period. A frame still waiting is replaced.
    // A frame longer than the slot (or a negative length) is dropped together
    // with the frame that was waiting. Never blocks, reports nothing: a lost
    // frame shows as a missing reply.
    virtual void Write(const std::uint8_t* bytes, int length);
    void Write(std::string_view frame);

    // The frame waiting in the slot (empty when none); for inspection.
    std::string WaitingFrame() const;

    // The port as the trace names it: "COM3", "USB FT123" or "USB (any panel)".
    std::string PortLabel() const;

    int m_kind = 0;        // 0 = serial port, 1 = USB port
    int m_portNumber = 0;  // COM number of the serial port; 0 for the USB port
    int m_openError = 0;   // system error number of the last Open that failed to open the device; 0 otherwise
    std::string m_serialNumber;
    // Serial port: a device path opened instead of the COM number's device
    // (koral-cli's --port /dev/ttyUSB0); set after Configure, before Open.
    std::string m_devicePath;

protected:
    // Takes the waiting frame out of the slot into `frame` and empties the
    // slot; returns its length, 0 when none waits. Called by the reader.
    int TakeFrame(std::array<std::uint8_t, kTxBufferSize>& frame);
    // Puts `frame` back into the slot unless a newer frame waits there.
    void RequeueIfEmpty(const std::array<std::uint8_t, kTxBufferSize>& frame, int length);

private:
    // The slot is the one place both threads act on at the same time: Write
    // fills it on the window thread, the reader takes a private copy.
    mutable std::mutex m_txLock;
    std::array<std::uint8_t, kTxBufferSize> m_txBuffer{};
    int m_txLength = 0;
};

}  // namespace koral
