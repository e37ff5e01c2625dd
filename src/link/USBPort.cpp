/*
 * Reaches a USB panel by one of two routes: the D2XX library when it loads, otherwise the kernel's
 * serial terminal for the panel, found among the USB terminals listed under the given paths. Open
 * chooses the route, and m_route then sends every read and write to the library or to m_tty.
 * m_attemptRoute holds the route last tried, so ErrorText reads an error number in its terms. The
 * terminal's path is written and read under its own lock.
 */
#include "link/USBPort.h"

#include <cerrno>
#include <utility>

#include "link/LinkErrors.h"

namespace koral {

CUSBPort::CUSBPort(std::string libraryName, UsbTtyPaths ttyPaths)
    : CFtd2xx(std::move(libraryName)), m_ttyPaths(std::move(ttyPaths)) {}

CUSBPort::~CUSBPort() {
    // The reader stops first. The final library close is the only one made with true.
    StopReader();
    CloseTraced();
    m_openSpec.clear();
    m_isOpen.store(0);
    CFtd2xx::Close(true);
}

std::string CUSBPort::TtyDevice() const {
    std::lock_guard<std::mutex> lock(m_ttyDeviceLock);
    return m_ttyDevice;
}

void CUSBPort::CloseLine() {
    // Both routes are closed whatever the current route, so a half-finished opening on either
    // leaves nothing open.
    CFtd2xx::Close(false);
    // The terminal's close pauses to let the panel see its lines drop: only
    // for a terminal that is open.
    if (m_tty.IsDeviceOpen()) m_tty.Close();
    m_route.store(Route::None);
    std::lock_guard<std::mutex> lock(m_ttyDeviceLock);
    m_ttyDevice.clear();
}

void CUSBPort::CloseTraced() {
    // m_isOpen, not a device handle, decides the trace: an opening that failed before being marked
    // open closes silently.
    const bool wasOpen = m_isOpen.load() != 0;
    CloseLine();
    if (wasOpen) {
        TraceClosed();
    }
}

void CUSBPort::Configure(IPortByteSink* window, int /*portNumber*/, const std::string& serialNumber) {
    StopReader();
    CloseTraced();
    m_isOpen.store(0);
    m_kind = 1;
    // The panel is found by description and serial number, not by a COM number, so the number
    // given is ignored.
    m_portNumber = 0;
    m_serialNumber = serialNumber;
    m_pWnd = window;
    m_openSpec = std::string(kPanelUsbDescription) + "/" + serialNumber;
    m_line = kPanelLineSettings;
}

bool CUSBPort::Open() {
    CloseTraced();
    m_isOpen.store(0);
    // The route depends only on whether the library loads: when it loads but the panel fails to
    // open, the terminal is not tried.
    const bool opened = CFtd2xx::Load() == 0 ? OpenThroughLibrary() : OpenThroughTty();
    if (!opened) return false;
    m_isOpen.store(1);
    TraceOpened();
    return true;
}

bool CUSBPort::OpenThroughLibrary() {
    // Set before the attempt, so that ErrorText, called while tracing a failure, reads library
    // status codes.
    m_attemptRoute.store(Route::D2xx);
    if (const int error = OpenBySpec(m_openSpec); error != 0) {
        TraceOpenFailed("open", error);
        return false;
    }
    if (const int error = SetLine(m_line); error != 0) {
        CFtd2xx::Close(false);
        TraceOpenFailed("line settings", error);
        return false;
    }
    m_route.store(Route::D2xx);
    return true;
}

bool CUSBPort::OpenThroughTty() {
    m_attemptRoute.store(Route::KernelTty);
    std::vector<UsbTtyPanel> panels;
    ListUsbTtyPanels(m_ttyPaths, panels);
    // Example: candidates failing with EBUSY and then EACCES give EACCES, only busy candidates
    // give EBUSY, and no candidates give ERROR_FILE_NOT_FOUND.
    int error = ERROR_FILE_NOT_FOUND;
    for (const UsbTtyPanel& panel : UsbTtyCandidates(panels, m_serialNumber)) {
        // A panel another program holds (EBUSY) is passed over for the next
        // one; any other failure is the reason when none opens.
        const int openError = m_tty.OpenDevice(panel.devicePath);
        if (openError != 0) {
            if (openError != EBUSY || error == ERROR_FILE_NOT_FOUND) error = openError;
            continue;
        }
        // A panel whose settings fail ends the search at once; later candidates are not tried.
        if (const int settingsError = m_tty.SetSettings(m_line); settingsError != 0) {
            m_tty.Close();
            TraceOpenFailed("line settings", settingsError);
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_ttyDeviceLock);
            m_ttyDevice = panel.devicePath;
        }
        m_route.store(Route::KernelTty);
        return true;
    }
    TraceOpenFailed("open", error);
    return false;
}

// Names are appended to what serialNumbers already holds, and panels without a serial number are
// left out.
bool CUSBPort::ListSerialNumbers(std::vector<std::string>& serialNumbers) {
    if (CFtd2xx::Load() == 0) {
        return CFtd2xx::ListSerialNumbers(serialNumbers);
    }
    std::vector<UsbTtyPanel> panels;
    if (!ListUsbTtyPanels(m_ttyPaths, panels)) return false;
    for (const UsbTtyPanel& panel : panels) {
        if (!panel.serialNumber.empty()) serialNumbers.push_back(panel.serialNumber);
    }
    return true;
}

void CUSBPort::CloseLostLine() { CloseLine(); }

int CUSBPort::ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) {
    // Any route other than the terminal, None included, goes to the library.
    if (m_route.load() == Route::KernelTty) return m_tty.Read(count, buffer, timeoutMs);
    return CFtd2xx::Read(count, buffer, timeoutMs);
}

int CUSBPort::ReadWaiting(std::uint8_t* buffer, int& count) {
    if (m_route.load() == Route::KernelTty) return m_tty.Read(count, buffer, 0);
    return CFtd2xx::Read(count, buffer, kUsbWaitingReadLimitMs);
}

int CUSBPort::WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) {
    if (m_route.load() == Route::KernelTty) return m_tty.Write(count, buffer, timeoutMs);
    return CFtd2xx::Write(count, buffer, timeoutMs);
}

std::string CUSBPort::ErrorText(int error) const {
    // Checked before the route, since the terminal search reports a panel it did not find with
    // this code.
    if (error == ERROR_FILE_NOT_FOUND) return "no free panel with that description and serial number";
    if (m_attemptRoute.load() == Route::KernelTty) {
        // The terminal's errors are the system's error numbers.
        return CThreadedPort::ErrorText(error);
    }
    switch (error) {
        case ERROR_INVALID_HANDLE: return "no device open";
        case ERROR_INVALID_PARAMETER: return "invalid parameter";
        case ERROR_MOD_NOT_FOUND: return "the D2XX library cannot be loaded";
        case ERROR_PROC_NOT_FOUND: return "the D2XX library lacks an entry point";
        case ERROR_TIMEOUT: return "time-out";
        default: return "D2XX status " + std::to_string(error);
    }
}

}  // namespace koral
