// The virtual panel program and koral-cli, started for a test against one
// ports folder of its own.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace koral::test
