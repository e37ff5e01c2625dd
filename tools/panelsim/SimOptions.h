// Command line of koral-panel-sim: which panel to simulate, which faults it
// has, and where it is registered as a COM port.
#pragma once

#include <string>
#include <vector>

#include "VirtualPanel.h"

namespace koral::sim {

struct SimOptions {
    PanelState state;
    FaultPlan faults;
    Pacing pacing = Pacing::Baud9600;
    bool clockFromComputer = true;  // the panel clock starts at the computer's local time

    // Logger memory filled at start: records, interval, format.
    int logRecords = 500;
    int logIntervalMinutes = 10;
    LoggerChannels logChannels{true, false, true, true, false, true};

    int comNumber = 0;  // 0: the lowest free number
    bool registerCom = true;
    std::string portsDir;  // empty: KORAL_PORTS_DIR or the program's ports folder
    bool verbose = false;  // print each request heard
    bool help = false;
};

// Parses the arguments (without the program name). False with a message in
// `error` for anything it cannot use; nothing is half-applied then.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// The --help text.
std::string SimUsage();

// Fills the logger memory with `options.logRecords` records ending one
// interval before `endSeconds`, the values drifting gently around the
// panel's measurements.
void FillDemoLog(PanelState& state, const SimOptions& options, std::int64_t endSeconds);

// Seconds since 2000-01-01 00:00:00 of the computer's local time, counted as
// the panel counts them.
std::int64_t ComputerPanelSeconds();

// The ports folder: --ports-dir, else KORAL_PORTS_DIR, else the koral
// program's ports folder (for a program looked for beside this simulator,
// then where the build put it; "ports" in its settings folder), else that of
// this simulator's folder.
std::string ResolvePortsDir(const std::string& fromOption);

}  // namespace koral::sim
