// The periods of the request engine's timers (their ids are in
// resources/TimerIds.h).
#pragma once

#include "resources/TimerIds.h"

namespace koral {

// Response timer: restarted by every sent request; an expiry repeats the
// request, four in a row declare the link lost.
constexpr int kResponseTimeoutMs = 6000;
constexpr int kLinkLostAfterExpiries = 4;
// The link also counts as lost this long after the last accepted reply,
// whatever arrived meanwhile: a line that answers only garbled replies is
// lost as surely as a silent one.
constexpr int kLinkLostAfterMs = kLinkLostAfterExpiries * kResponseTimeoutMs;

// One-shot pause after a refused reply: the next request goes out when it
// fires, so the window thread never sleeps.
constexpr int kRefusalPauseMs = 50;

}  // namespace koral
