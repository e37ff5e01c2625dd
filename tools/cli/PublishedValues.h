// The live values koral-cli hands on (MQTT state, Modbus registers, read
// --json): one function decides what a quantity's value is and whether it
// may be published, so the rule of when a value counts as fresh lives in one
// place. Today it follows what the display rows show: a value while the
// link is up and the settle period over, none where the row shows "???" or
// blinks.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "display/Quantity.h"
#include "session/PanelSession.h"

namespace koral::cli {

enum class ValueStatus {
    Fresh = 0,     // a measured value
    Error = 1,     // the panel reports no valid value ("???", or the row blinks)
    LinkLost = 2,  // no live values: the link is down, or the settle period runs
    Absent = 3,    // the panel does not have this quantity
};

struct PublishedValue {
    ValueStatus status = ValueStatus::LinkLost;
    std::optional<double> value;      // only when Fresh
    std::optional<std::string> text;  // the number as the row shows it, full stop; only when Fresh
};

// When the last cycle with live values came (steady clock); none before the first.
struct LiveValuesTime {
    std::optional<std::chrono::steady_clock::time_point> lastLive;
};

PublishedValue PublishedValueOf(const CPanelSession& session, Quantity q, const LiveValuesTime& time,
                                std::chrono::steady_clock::time_point now);

// The status of the panel as a whole: Fresh when its values are live, else
// LinkLost; Error never (a single value's error is that value's status).
ValueStatus PanelStatusOf(const CPanelSession& session, const LiveValuesTime& time,
                          std::chrono::steady_clock::time_point now);

// Seconds since the last cycle with live values; none before the first.
std::optional<long long> ValuesAgeSeconds(const LiveValuesTime& time, std::chrono::steady_clock::time_point now);

}  // namespace koral::cli
