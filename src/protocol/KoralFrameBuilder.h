// Turns a request code and the outgoing values into the exact bytes of the
// request frame: "UURR00" + parameters + LRC + CR LF, upper-case hex.
#pragma once

#include <string>

#include "protocol/OutgoingValues.h"

namespace koral {

// Longest frame on the wire: 8 bytes as 16 hex digits plus CR LF.
constexpr size_t kMaxFrameLength = 18;

// The frame for `request`, or an empty string when the code is outside 1..60.
//
// Texts travel in chunks of three characters. A chunk character beyond the
// end of a modem text, the station text or the PAP password goes out as a
// space (the dialogs pad these texts with spaces, so the panel receives the
// same bytes either way); beyond the end of the print header it goes out as 00.
std::string BuildRequestFrame(int request, const COutgoingValues& out, const CSequenceCounters& counters);

}  // namespace koral
