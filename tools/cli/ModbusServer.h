// Modbus TCP for building systems: the live values of every panel as input
// registers, one unit id per panel, served through libmodbus on the poll
// loop. Frames are gathered without waiting (a truncated frame never holds up
// polling); only "read input registers" is answered, any other function gets
// the exception for an illegal function, an unknown unit the exception for an
// unavailable gateway path, and a frame that is no Modbus TCP closes its
// connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "ModbusRegisters.h"
#include "loop/PollLoop.h"

struct _modbus;

namespace koral::cli {

class CModbusServer {
public:
    // The registers of unit `unit`; none for a unit that is not served.
    using RegisterSource = std::function<std::optional<ModbusRegisters>(int unit)>;

    CModbusServer(CPollLoop& loop, RegisterSource source);
    ~CModbusServer();
    CModbusServer(const CModbusServer&) = delete;
    CModbusServer& operator=(const CModbusServer&) = delete;

    // Starts listening; false with `error` when the address cannot be taken.
    bool Listen(const ModbusListen& where, std::string& error);
    // The port listened on (useful after port 0 in tests).
    int Port() const { return m_port; }
    std::size_t Connections() const { return m_connections.size(); }

    // At most this many connections; one more closes the one silent longest.
    static constexpr std::size_t kMaxConnections = 32;

private:
    struct Connection {
        std::chrono::steady_clock::time_point lastHeard;  // connected or last sent a byte
        std::vector<std::uint8_t> frame;
    };
    void Accept();
    void OnReadable(int fd);
    // False: the connection is to be closed.
    bool Answer(int fd, const std::vector<std::uint8_t>& frame);
    void Close(int fd);

    CPollLoop& m_loop;
    RegisterSource m_source;
    _modbus* m_ctx = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    std::map<int, Connection> m_connections;
};

}  // namespace koral::cli
