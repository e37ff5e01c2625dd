#include "PortListing.h"

namespace koral::cli {

std::string PortListLine(const ComPortInfo& port) {
    ComPortInfo shown = port;
    if (shown.builtIn) shown.description = "serial port";
    return FormatComEntry(shown);
}

}  // namespace koral::cli
