#include "link/CommPort.h"

#include <cstring>

namespace koral {

void CCommPort::Configure(IPortByteSink* /*window*/, int /*portNumber*/, const std::string& /*serialNumber*/) {}

bool CCommPort::Open() { return false; }

bool CCommPort::Start() { return false; }

void CCommPort::Write(const std::uint8_t* bytes, int length) {
    std::lock_guard<std::mutex> lock(m_txLock);
    if (length < 0 || length > kTxBufferSize || (bytes == nullptr && length > 0)) {
        m_txLength = 0;
        return;
    }
    if (length > 0) {
        std::memcpy(m_txBuffer.data(), bytes, static_cast<size_t>(length));
    }
    m_txLength = length;
}

void CCommPort::Write(std::string_view frame) {
    // A length beyond int can only be a frame far too long: drop it like one.
    const int length =
        frame.size() > static_cast<size_t>(kTxBufferSize) ? kTxBufferSize + 1 : static_cast<int>(frame.size());
    Write(reinterpret_cast<const std::uint8_t*>(frame.data()), length);
}

std::string CCommPort::WaitingFrame() const {
    std::lock_guard<std::mutex> lock(m_txLock);
    return std::string(reinterpret_cast<const char*>(m_txBuffer.data()), static_cast<size_t>(m_txLength));
}

std::string CCommPort::PortLabel() const {
    if (m_kind == 1) {
        return m_serialNumber.empty() ? std::string("USB (any panel)") : "USB " + m_serialNumber;
    }
    if (!m_devicePath.empty()) return m_devicePath;
    return "COM" + std::to_string(m_portNumber);
}

void CCommPort::RequeueIfEmpty(const std::array<std::uint8_t, kTxBufferSize>& frame, int length) {
    std::lock_guard<std::mutex> lock(m_txLock);
    if (m_txLength > 0 || length <= 0 || length > kTxBufferSize) return;
    std::memcpy(m_txBuffer.data(), frame.data(), static_cast<size_t>(length));
    m_txLength = length;
}

int CCommPort::TakeFrame(std::array<std::uint8_t, kTxBufferSize>& frame) {
    std::lock_guard<std::mutex> lock(m_txLock);
    const int length = m_txLength;
    if (length > 0) {
        std::memcpy(frame.data(), m_txBuffer.data(), static_cast<size_t>(length));
    }
    m_txLength = 0;
    return length;
}

}  // namespace koral
