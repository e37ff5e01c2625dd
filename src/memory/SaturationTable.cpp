#include "memory/SaturationTable.h"

#include <algorithm>
#include <cmath>

namespace koral {
namespace {

// Whole degrees from -40 degrees C. Below 0 over ice, from 0 over water
// (standard hygrometric values, kept exact at -40, -30, -20, -10, -1, 0, 1 and
// every 10 degrees from 10 to 80).
constexpr std::array<double, kSatTableSize> kSatTable = {
    12.85,   14.38,   16.08,   17.96,   20.05,   22.36,   24.91,   27.72,    // from -40
    30.83,   34.25,   38.02,   42.17,   46.73,   51.75,   57.25,   63.29,    // from -32
    69.91,   77.16,   85.10,   93.78,   103.26,  113.62,  124.92,  137.25,   // from -24
    150.68,  165.30,  181.21,  198.52,  217.32,  237.74,  259.90,  283.93,   // from -16
    309.98,  338.19,  368.73,  401.76,  437.47,  476.06,  517.71,  562.67,   // from -8
    611.21,  657.10,  705.98,  758.06,  813.50,  872.51,  935.27,  1002.0,   // from 0
    1072.9,  1148.1,  1228.0,  1312.7,  1402.6,  1497.8,  1598.6,  1705.4,   // from 8
    1818.3,  1937.8,  2064.1,  2197.6,  2338.6,  2487.4,  2644.5,  2810.1,   // from 16
    2984.7,  3168.8,  3362.6,  3566.7,  3781.5,  4007.5,  4245.2,  4495.1,   // from 24
    4757.6,  5033.4,  5322.9,  5626.7,  5945.5,  6279.7,  6630.2,  6997.4,   // from 32
    7382.0,  7784.5,  8205.9,  8646.8,  9107.9,  9590.0,  10093.9, 10620.5,  // from 40
    11170.4, 11744.6, 12344.0, 12969.6, 13622.2, 14302.7, 15012.1, 15751.3,  // from 48
    16521.5, 17323.5, 18158.6, 19027.7, 19932.0, 20872.8, 21851.1, 22868.2,  // from 56
    23925.2, 25023.3, 26164.0, 27348.4, 28578.0, 29854.1, 31178.0, 32551.0,  // from 64
    33974.8, 35450.8, 36980.5, 38565.6, 40207.4, 41907.8, 43668.2, 45490.4,  // from 72
    47376.0, 47376.0,                                                        // from 80
};

// Dew points are looked for in the steps from -40 up to +79 degrees C.
constexpr int kDewLastStep = 119;

}  // namespace

const std::array<double, kSatTableSize>& SaturationTable() { return kSatTable; }

std::optional<double> Sat(double celsius) {
    if (!std::isfinite(celsius)) return std::nullopt;
    const double whole = std::trunc(celsius);
    if (whole < kSatTableFirstDegree || whole > kSatTableFirstDegree + kSatTableSize - 2) return std::nullopt;
    const auto index = static_cast<std::size_t>(whole - kSatTableFirstDegree);
    const double s0 = kSatTable[index];
    const double s1 = kSatTable[index + 1];
    return s0 + (s1 - s0) * (celsius - whole);
}

std::optional<double> Dew(double pascals) {
    if (!std::isfinite(pascals)) return std::nullopt;
    // The largest step k (0..119) whose entry is at most `pascals`.
    const auto first = kSatTable.begin();
    const auto above = std::upper_bound(first, first + kDewLastStep + 1, pascals);
    if (above == first) return std::nullopt;
    const auto k = static_cast<int>(above - first) - 1;
    if (k >= kDewLastStep) return std::nullopt;
    const double low = kSatTable[static_cast<std::size_t>(k)];
    const double high = kSatTable[static_cast<std::size_t>(k) + 1];
    return (pascals - low) / (high - low) + (k + kSatTableFirstDegree);
}

}  // namespace koral
