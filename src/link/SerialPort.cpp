#include "link/SerialPort.h"

namespace koral {

CSerialPort::~CSerialPort() {
    StopReader();
    CSerialCore::Close();
    m_isOpen.store(0);
}

void CSerialPort::Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) {
    StopReader();
    CSerialCore::Close();
    m_isOpen.store(0);
    m_kind = 0;
    m_portNumber = portNumber;
    m_serialNumber = serialNumber;
    m_pWnd = window;
}

bool CSerialPort::Open() {
    CSerialCore::Close();
    m_isOpen.store(0);
    if (CSerialCore::Open(m_portNumber) != 0) {
        return false;
    }
    LineSettings settings;
    if (GetSettings(settings) != 0) {
        CSerialCore::Close();
        return false;
    }
    settings = kPanelLineSettings;
    if (SetSettings(settings) != 0) {
        CSerialCore::Close();
        return false;
    }
    m_isOpen.store(1);
    return true;
}

int CSerialPort::ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) {
    return CSerialCore::Read(count, buffer, timeoutMs);
}

int CSerialPort::WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) {
    return CSerialCore::Write(count, buffer, timeoutMs);
}

}  // namespace koral
