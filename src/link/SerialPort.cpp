/*
 * Drives a serial port for the CThreadedPort reader on top of CSerialCore. Open picks the device,
 * applies the panel's line settings and marks the line open. CloseLostLine remembers the device
 * that failed, so the next Open goes back to it. Closes that may follow a real opening go through
 * CloseTraced, so a closed trace appears only for a line that was open.
 */
#include "link/SerialPort.h"

#include <cerrno>

#include "link/ComPortNames.h"

namespace koral {

// The reader stops first, since it calls Open, ReadLine and WriteLine on this object.
CSerialPort::~CSerialPort() {
    StopReader();
    CloseTraced();
    m_isOpen.store(0);
}

void CSerialPort::CloseTraced() {
    const bool wasOpen = IsDeviceOpen();
    CSerialCore::Close();
    if (wasOpen) {
        TraceClosed();
    }
}

void CSerialPort::Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) {
    StopReader();
    CloseTraced();
    m_isOpen.store(0);
    m_kind = 0;
    m_portNumber = portNumber;
    m_serialNumber = serialNumber;
    m_devicePath.clear();
    m_pWnd = window;
    // A new configuration forgets any device that went away, so Open resolves the COM number
    // afresh.
    m_lostDevice.clear();
}

bool CSerialPort::Open() {
    CloseTraced();
    m_isOpen.store(0);
    // The lost device stays in m_lostDevice until an opening succeeds, so every retry after a
    // failure goes to it.
    const std::string device = !m_lostDevice.empty()   ? m_lostDevice
                               : !m_devicePath.empty() ? m_devicePath
                                                       : ResolveComDevice(m_portNumber);
    m_openError = device.empty() ? ENOENT : CSerialCore::OpenDevice(device);
    if (const int error = m_openError; error != 0) {
        TraceOpenFailed("open", error);
        return false;
    }
    LineSettings settings;
    if (const int error = GetSettings(settings); error != 0) {
        // The opening was not yet announced, so this close goes untraced.
        CSerialCore::Close();
        TraceOpenFailed("line settings", error);
        return false;
    }
    settings = kPanelLineSettings;
    if (const int error = SetSettings(settings); error != 0) {
        CSerialCore::Close();
        TraceOpenFailed("line settings", error);
        return false;
    }
    m_openDevice = device;
    m_lostDevice.clear();
    m_isOpen.store(1);
    TraceOpened();
    return true;
}

void CSerialPort::CloseLostLine() {
    m_lostDevice = m_openDevice;
    CSerialCore::Close();
}

int CSerialPort::ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) {
    return CSerialCore::Read(count, buffer, timeoutMs);
}

int CSerialPort::WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) {
    return CSerialCore::Write(count, buffer, timeoutMs);
}

}  // namespace koral
