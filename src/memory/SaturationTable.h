// Saturation water-vapour pressure and its inverse, for the dew point and the
// water-vapour content derived from a record's temperature and humidity.
#pragma once

#include <array>
#include <optional>

namespace koral {

// Saturation water-vapour pressure in Pa at -40, -39, ... +81 degrees C: over
// ice below 0 degrees C, over water from 0 degrees C; the last entry repeats
// the one before.
inline constexpr int kSatTableFirstDegree = -40;
inline constexpr int kSatTableSize = 122;
const std::array<double, kSatTableSize>& SaturationTable();

// Saturation pressure (Pa) at `celsius`, linear between the whole degrees of
// the table; the step of the truncated degree (toward zero) is used, so a
// temperature between -1 and 0 degrees C extrapolates the 0..1 step. Nothing
// for a temperature whose truncated degree is below -40 or above 80.
std::optional<double> Sat(double celsius);

// The temperature (degrees C) at which `pascals` is the saturation pressure:
// linear within the table step holding it. Nothing below the -40 degree
// entry or from the +79 degree entry on.
std::optional<double> Dew(double pascals);

}  // namespace koral
