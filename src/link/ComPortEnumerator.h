// Finds the COM ports present on this system and their descriptions.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "link/ComPortNames.h"

namespace koral {

struct ComPortInfo {
    int number = 0;
    std::string description;  // empty when the system gives none
    // A port of the computer itself (no USB strings, a driver): its
    // description is the kernel driver's name, which tells a user little.
    bool builtIn = false;

    friend bool operator==(const ComPortInfo&, const ComPortInfo&) = default;
};

// The COM ports present, in ascending number order. A number counts when the
// device it resolves to (ports-folder entry or fixed table, as for opening)
// is present:
//  - a device the kernel lists under /sys/class/tty with a hardware device
//    behind it is present, unless it is a serial-core port slot without a
//    UART ("type" 0); its description is the USB product string (with the
//    USB interface string when that differs), else the driver's name (and
//    the port counts as built in);
//  - any other device (a pseudo-terminal bound in the ports folder, or every
//    table node when sysfs is not mounted) is probed: a terminal that can be
//    opened, or that exists but is busy, is present, without description.
// Descriptions lose a trailing " (COMn)".
// When `stop` is given and becomes true, the search ends early with the ports
// found so far (it is looked at before each number).
std::vector<ComPortInfo> EnumerateComPorts(const ComPortPaths& paths, const std::atomic<bool>* stop = nullptr);
std::vector<ComPortInfo> EnumerateComPorts();

// `description` without a trailing blank, "(COM", digits and ")".
std::string TrimComSuffix(const std::string& description);

// The entry of the port dialog: "COM3", or "COM3 (USB Serial Port)".
std::string FormatComEntry(const ComPortInfo& port);

}  // namespace koral
