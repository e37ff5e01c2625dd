#include "link/USBPort.h"

#include <utility>

namespace koral {

CUSBPort::CUSBPort(std::string libraryName) : CFtd2xx(std::move(libraryName)) {}

CUSBPort::~CUSBPort() {
    StopReader();
    CFtd2xx::Close(false);
    m_openSpec.clear();
    m_isOpen.store(0);
    CFtd2xx::Close(true);
}

void CUSBPort::Configure(IPortByteSink* window, int /*portNumber*/, const std::string& serialNumber) {
    StopReader();
    CFtd2xx::Close(false);
    m_isOpen.store(0);
    m_kind = 1;
    m_portNumber = 0;
    m_serialNumber = serialNumber;
    m_pWnd = window;
    m_openSpec = std::string(kPanelUsbDescription) + "/" + serialNumber;
    m_line = kPanelLineSettings;
}

bool CUSBPort::Open() {
    CFtd2xx::Close(false);
    m_isOpen.store(0);
    if (OpenBySpec(m_openSpec) != 0) {
        return false;
    }
    if (SetLine(m_line) != 0) {
        CFtd2xx::Close(false);
        return false;
    }
    m_isOpen.store(1);
    return true;
}

int CUSBPort::ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) {
    return CFtd2xx::Read(count, buffer, timeoutMs);
}

int CUSBPort::WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) {
    return CFtd2xx::Write(count, buffer, timeoutMs);
}

}  // namespace koral
