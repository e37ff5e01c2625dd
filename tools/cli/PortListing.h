// How `koral-cli ports` names a COM port.
#pragma once

#include <string>

#include "link/ComPortEnumerator.h"

namespace koral::cli {

// "COM3 (FT232R USB UART)"; a built-in port "COM1 (serial port)": the
// kernel's driver name for it says nothing to a user.
std::string PortListLine(const ComPortInfo& port);

}  // namespace koral::cli
