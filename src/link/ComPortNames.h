// How a COM number names a device on this system.
//
// COMn resolves to an entry "COMn" in the ports folder (normally a symbolic
// link to a device node, so that any device can be bound to any number); when
// the folder holds no such entry, the fixed table below applies. The ports
// folder is "ports" in the settings folder (beside the program, or the user's
// configuration folder for an installed program) unless KORAL_PORTS_DIR names
// another.
#pragma once

#include <string>

namespace koral {

// The fixed table: COM1-COM32 = /dev/ttyS0-31, COM33-COM64 = /dev/ttyUSB0-31,
// COM65-COM96 = /dev/ttyACM0-31.
constexpr int kComTableGroupSize = 32;
constexpr int kComTableLast = 96;
// Highest COM number the program lists or accepts from the ports folder.
constexpr int kComNumberLast = 1024;

// The folders the resolution and the enumeration look into. Tests point them
// at trees of their own.
struct ComPortPaths {
    std::string portsDir;
    std::string devDir = "/dev";
    std::string sysClassTty = "/sys/class/tty";
};

// KORAL_PORTS_DIR when set and not empty, otherwise "ports" in the running
// program's settings folder. Read anew at each call.
std::string DefaultPortsDir();

// The paths of this system (ports folder as above).
ComPortPaths DefaultComPortPaths();

// The device node name of the fixed table ("ttyUSB0"), empty outside 1..96.
std::string FixedComNodeName(int number);

// Path of the ports-folder entry COMn, whether or not it exists.
std::string ComEntryPath(const ComPortPaths& paths, int number);

// The device COMn resolves to: the ports-folder entry when one exists (even a
// dangling link, which then fails to open: a binding made by the user is never
// silently replaced by the table), otherwise the table's node; empty when
// neither applies.
std::string ResolveComDevice(const ComPortPaths& paths, int number);
std::string ResolveComDevice(int number);

// "COM" + number for 1..1024 with no leading zero; 0 for any other name.
int ComNumberFromName(const std::string& name);

}  // namespace koral
