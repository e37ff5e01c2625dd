// The analyses of a climate record over a range: aggregates per hour, day or
// week of local time, the mean kinetic temperature, a histogram. Records
// further apart than the file's gap threshold count no time between them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "trend/Decimation.h"
#include "trend/TrendTimeZone.h"

namespace koral {

enum class AggregatePeriod { Hour, Day, Week };

struct AggregateRow {
    std::int64_t start = 0;  // the instant the period starts (local midnight, Monday for a week)
    SeriesStatistics statistics;
};

// One row per period of local time that holds a value, from `from` to `to`
// (instants). A record's time above or below the limit is cut at the end of
// its period.
std::vector<AggregateRow> Aggregate(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                    double from, double to, AggregatePeriod period, double limit, double maxGap,
                                    const CTrendTimeZone& zone);

// The gas constant, J/(mol K), and the activation energy commonly used for
// the mean kinetic temperature of stored medicines, J/mol.
inline constexpr double kGasConstant = 8.314462618;
inline constexpr double kDefaultActivationEnergy = 83144.0;

// The mean kinetic temperature in °C of the temperatures (°C) from `from` to
// `to`, each record weighing the same:
//   Tk = (E/R) / -ln( (1/n) * sum(exp(-E / (R * Ti))) ),  T in kelvin.
// Nothing without any value.
std::optional<double> MeanKineticTemperature(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                             double from, double to, double activationEnergy);

struct Histogram {
    double low = 0, width = 1;        // the first bin starts at `low`; each is `width` wide
    std::vector<std::size_t> counts;  // records per bin
};

// `bins` equal bins from the lowest to the highest value in the range.
Histogram MakeHistogram(const std::vector<std::int64_t>& times, const std::vector<float>& values, double from,
                        double to, int bins);

// The start of the local period holding `instant` (an instant too).
std::int64_t PeriodStart(std::int64_t instant, AggregatePeriod period, CLocalTimeResolver& resolver);

}  // namespace koral
