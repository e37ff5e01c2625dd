// Which request follows an accepted reply: the polling cycle and the steps of
// the settings sequences. The memory download rows (10, 14, 15, 39) need the
// memory window and live in CRequestEngine.
#pragma once

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"

namespace koral {

// The polling cycle by firmware version and probe configuration. Returns 0
// when `answered` is not a request of the cycle.
int NextPollingRequest(int answered, const CKoralDecoder& panel);

// The settings sequences: steps the counters and returns the next request.
// Returns 0 when `answered` is not a step of a settings sequence.
int NextSettingsRequest(int answered, CSequenceCounters& counters, const CKoralDecoder& panel);

}  // namespace koral
