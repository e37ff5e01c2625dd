// The live values koral-cli hands on (MQTT state and values, Modbus
// registers, the lines and JSON of `read`): every one of them is taken from
// PublishedValueOf, which takes the number from the session's MeasuredValue,
// so a value that is stale (no accepted reply for 5 s or three polling
// cycles), in error or not shown is published as missing, never as a number.
// The recordings take theirs from the same rows under the same rule.
#pragma once

#include <optional>
#include <string>

#include "display/Quantity.h"
#include "session/PanelSession.h"

namespace koral::cli {

enum class ValueStatus {
    Fresh = 0,     // a measured value
    Error = 1,     // no value although the link is up: "???", a blinking row, or stale
    LinkLost = 2,  // no live values: the link is down, or the settle period runs
    Absent = 3,    // the panel does not have this quantity
};

struct PublishedValue {
    ValueStatus status = ValueStatus::LinkLost;
    std::optional<double> value;      // only when Fresh
    std::optional<std::string> text;  // the number with the row's digits, full stop; only when Fresh
};

PublishedValue PublishedValueOf(const CPanelSession& session, Quantity q);

// The status of the panel as a whole: LinkLost while there are no live
// values, Error when a value the panel has is not fresh, else Fresh.
ValueStatus PanelStatusOf(const CPanelSession& session);

// How old, in whole seconds, the oldest value of a quantity the panel has
// is (its last accepted reply); none before the first.
std::optional<long long> ValuesAgeSeconds(const CPanelSession& session);

}  // namespace koral::cli
