/*
 * Serves the register map over Modbus TCP on the poll loop. Listen opens the socket, and Accept
 * adds nonblocking connections. OnReadable gathers each connection's bytes and cuts whole frames
 * from them. Answer replies through one shared libmodbus context, which points at the client's
 * socket only while it answers. Each reply reads the registers afresh from the source.
 */
#include "ModbusServer.h"

#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace koral::cli {
namespace {

// A read input registers request is this header, the function code and two words, 12 bytes in all,
// and Answer requires exactly that size.
constexpr std::size_t kHeaderLength = 7;  // transaction, protocol, length, unit
constexpr std::size_t kMaxFrame = 260;
constexpr int kReadInputRegisters = 0x04;

}  // namespace

CModbusServer::CModbusServer(CPollLoop& loop, RegisterSource source) : m_loop(loop), m_source(std::move(source)) {}

// Close erases the entry, so this loop ends; the context loses its socket before it is freed.
CModbusServer::~CModbusServer() {
    while (!m_connections.empty()) Close(m_connections.begin()->first);
    if (m_listenFd >= 0) {
        m_loop.Unwatch(m_listenFd);
        ::close(m_listenFd);
    }
    if (m_ctx != nullptr) {
        modbus_set_socket(m_ctx, -1);
        modbus_free(m_ctx);
    }
}

bool CModbusServer::Listen(const ModbusListen& where, std::string& error) {
    m_ctx = modbus_new_tcp_pi(where.address.c_str(), std::to_string(where.port).c_str());
    if (m_ctx == nullptr) return error = std::string("Modbus: ") + modbus_strerror(errno), false;
    m_listenFd = modbus_tcp_pi_listen(m_ctx, 16);
    if (m_listenFd < 0) {
        error = "Modbus: cannot listen on " + where.address + ":" + std::to_string(where.port) + " (" +
                modbus_strerror(errno) + ")";
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Reads the port actually bound, which differs from the one asked for after port 0; if
    // getsockname fails, Port() stays 0.
    if (::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                               : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    m_loop.Watch(m_listenFd, POLLIN, [this](short) { Accept(); });
    return true;
}

void CModbusServer::Accept() {
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // A client that lost power without a word is found by the kernel's
    // keep-alive probes and closed as it goes.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    // Eviction comes before the new descriptor is added, so the newcomer is never the one closed.
    if (m_connections.size() >= kMaxConnections) {
        // The connection silent longest makes room: clients that connect and
        // never speak (or died mid-frame) cannot lock out a building system
        // for the rest of a run.
        const auto longestSilent =
            std::min_element(m_connections.begin(), m_connections.end(),
                             [](const auto& a, const auto& b) { return a.second.lastHeard < b.second.lastHeard; });
        Close(longestSilent->first);
    }
    m_connections[fd] = Connection{std::chrono::steady_clock::now(), {}};
    m_loop.Watch(fd, POLLIN, [this, fd](short) { OnReadable(fd); });
}

// The descriptor is unwatched before it is closed, so the loop never polls a closed or reused
// descriptor.
void CModbusServer::Close(int fd) {
    m_loop.Unwatch(fd);
    ::close(fd);
    m_connections.erase(fd);
}

void CModbusServer::OnReadable(int fd) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    std::uint8_t buffer[kMaxFrame];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero bytes means the peer closed; EAGAIN and EINTR only mean there is nothing to read yet.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        Close(fd);
        return;
    }
    if (n < 0) return;
    // Only received bytes count as heard, and eviction goes by this time.
    it->second.lastHeard = std::chrono::steady_clock::now();
    std::vector<std::uint8_t>& frame = it->second.frame;
    frame.insert(frame.end(), buffer, buffer + n);
    // Every whole frame that has come; a part waits for the rest.
    while (frame.size() >= 6) {
        // In the MBAP header, bytes 2-3 are the protocol id (0 for Modbus) and bytes 4-5 count the
        // bytes after them, the unit id and the PDU; a 12-byte request has length 6.
        const std::size_t protocol = static_cast<std::size_t>(frame[2] << 8 | frame[3]);
        const std::size_t length = static_cast<std::size_t>(frame[4] << 8 | frame[5]);
        if (protocol != 0 || length < 2 || 6 + length > kMaxFrame) {
            Close(fd);  // not Modbus TCP
            return;
        }
        if (frame.size() < 6 + length) break;
        // The request is copied before the buffer drops it, so a following frame that has already
        // arrived is handled in the same loop.
        const std::vector<std::uint8_t> request(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(6 + length));
        frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(6 + length));
        if (!Answer(fd, request)) {
            Close(fd);
            return;
        }
    }
}

bool CModbusServer::Answer(int fd, const std::vector<std::uint8_t>& frame) {
    modbus_set_socket(m_ctx, fd);
    // The length check of at least 2 guarantees both bytes are present.
    const int unit = frame[6];
    const int function = frame[7];
    // An unknown unit, or a missing source, is answered before the function is looked at.
    const std::optional<ModbusRegisters> registers = m_source ? m_source(unit) : std::nullopt;
    int sent = 0;
    if (!registers) {
        sent = modbus_reply_exception(m_ctx, frame.data(), MODBUS_EXCEPTION_GATEWAY_PATH);
    } else if (function != kReadInputRegisters) {
        // Writes (and reads of tables this server has not) are refused.
        sent = modbus_reply_exception(m_ctx, frame.data(), MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    } else if (frame.size() != kHeaderLength + 5) {
        sent = modbus_reply_exception(m_ctx, frame.data(), MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    } else {
        // A mapping of just the 42 input registers from address 0, built for this request and
        // freed after it.
        modbus_mapping_t* mapping = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0, 0, kModbusRegisterCount);
        if (mapping == nullptr) {
            sent = modbus_reply_exception(m_ctx, frame.data(), MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        } else {
            std::memcpy(mapping->tab_input_registers, registers->data(), sizeof(std::uint16_t) * registers->size());
            // libmodbus checks the address range and the count.
            sent = modbus_reply(m_ctx, frame.data(), static_cast<int>(frame.size()), mapping);
            modbus_mapping_free(mapping);
        }
    }
    modbus_set_socket(m_ctx, -1);
    // A failed send (-1) closes the connection.
    return sent > 0;
}

}  // namespace koral::cli
