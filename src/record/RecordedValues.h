// What the recorders write for a quantity: read back from its value row, so a
// file holds exactly what the window shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/Quantity.h"
#include "display/ValueRow.h"
#include "protocol/KoralDecoder.h"
#include "record/BinaryRecord.h"

namespace koral {

// The number the row shows, without its unit, with `decimalPoint` as its
// decimal mark: a one-decimal temperature cut to tenths as on screen, two
// decimals for a fine temperature, pressure, humidity to one decimal, the
// water-vapour content without decimals. Nothing when the row shows "???",
// blinks, holds a stale value or no finite number.
std::optional<std::string> ShownNumber(const CValueRow& row, std::string_view decimalPoint);

// The rows of the live display by quantity.
using RowLookup = std::function<const CValueRow&(Quantity)>;

// The device and serial number of the probe the values come from: the Aster
// probe when present, else the Borea probe, else neither (18, 0).
BinaryGroup ProbeSource(const CKoralDecoder& panel);

// The groups of a live binary record in the file's order (temperature 1,
// temperature 2, pressure, humidity, dew point, water-vapour content), each
// only when its row shows a value and does not blink; pressure only from a
// panel with a barometer. Values always carry a full stop.
std::vector<BinaryGroup> LiveGroups(const RowLookup& rows, const CKoralDecoder& panel);

}  // namespace koral
