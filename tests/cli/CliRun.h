// The virtual panel program and koral-cli, started for a test against one
// ports folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "common/PortsDir.h"

namespace koral::test {

inline const std::string kCliProgram = KORAL_CLI;
inline const std::string kSimProgram = KORAL_PANEL_SIM;

// Serves a virtual panel as COM `number` of `ports` until it is stopped.
class CSimRun {
public:
    bool Start(const CPortsDir& ports, int number, std::vector<std::string> options) {
        std::vector<std::string> args = {"--ports-dir", ports.Path(), "--com", std::to_string(number)};
        args.insert(args.end(), options.begin(), options.end());
        return program.Launch(kSimProgram, args) && program.ReadUntilOut("Stop with");
    }
    // SIGTERM: the program removes its link and ends.
    int Stop() {
        program.Kill(SIGTERM);
        return program.WaitExit();
    }

    CChildProgram program;
};

// Runs koral-cli to its end; the exit status.
inline int RunCli(CChildProgram& cli, std::vector<std::string> args, std::vector<std::string> env = {}) {
    if (!cli.Launch(kCliProgram, std::move(args), std::move(env))) return -1;
    return cli.WaitExit(std::chrono::seconds(90));
}

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
inline int FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace koral::test
