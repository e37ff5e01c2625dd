// The periods of the request engine's timers (their ids are in
// resources/TimerIds.h).
#pragma once

#include "resources/TimerIds.h"

namespace koral {

// Response timer: restarted by every sent request; an expiry repeats the
// request, four in a row declare the link lost.
constexpr int kResponseTimeoutMs = 6000;
constexpr int kLinkLostAfterExpiries = 4;

// One-shot pause after a refused reply: the next request goes out when it
// fires, so the window thread never sleeps.
constexpr int kRefusalPauseMs = 50;

}  // namespace koral
