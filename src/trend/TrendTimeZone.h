// The zone the files' local times were written in. A recording holds the
// wall-clock time of the computer that wrote it: in autumn one hour comes
// twice, in spring one hour never comes. The chart works on real instants
// (seconds since 1970 UTC), so a day of the change lasts 25 or 23 hours and
// the statistics count real elapsed time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace koral {

// a / b rounded down (towards minus infinity): the day or hour of a time
// before 1970 too.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The Monday on or before `day` (days since 1970-01-01, a Thursday).
constexpr std::int64_t MondayOnOrBefore(std::int64_t day) { return day - ((day - 4) % 7 + 7) % 7; }

class CTrendTimeZone {
public:
    // The seconds east of UTC at an instant.
    using OffsetFunction = std::function<int(std::int64_t instant)>;

    // The process's zone (TZ, else the computer's).
    static CTrendTimeZone Local();
    // A zone of fixed offset, e.g. UTC (0).
    static CTrendTimeZone Fixed(int offsetSeconds);
    explicit CTrendTimeZone(OffsetFunction offsetAt) : m_offsetAt(std::move(offsetAt)) {}

    int OffsetAt(std::int64_t instant) const { return m_offsetAt(instant); }
    // The local calendar seconds (see CalendarSeconds) shown at an instant.
    std::int64_t LocalOf(std::int64_t instant) const { return instant + OffsetAt(instant); }

private:
    OffsetFunction m_offsetAt;
};

// The instants of local calendar times, read in the order a file holds them.
// Remembers the day it looked at last (a year of records asks the zone a few
// hundred times, not a million) and the instant it gave last, to tell the
// two passes of the repeated autumn hour apart.
class CLocalTimeResolver {
public:
    explicit CLocalTimeResolver(CTrendTimeZone zone);

    // The instant of `local`: in the repeated hour the first pass, unless the
    // time stepped back from the first pass to it (the second pass), or came
    // again an hour after the record before it (a record every hour: the
    // second pass of the same time); a time of the skipped spring hour as if
    // the clock had not moved yet.
    std::int64_t Resolve(std::int64_t local);
    // Both readings of a local time: equal unless it is in the repeated hour.
    struct Readings {
        std::int64_t first = 0, second = 0;
        bool skipped = false;  // a time of the hour the spring change skips
    };
    Readings ReadingsOf(std::int64_t local);

    const CTrendTimeZone& Zone() const { return m_zone; }

private:
    struct Day {
        std::int64_t number = INT64_MIN;  // local day since 1970
        int offsetBefore = 0, offsetAfter = 0;
        std::int64_t change = 0;  // the first instant of offsetAfter, when they differ
    };
    void LookAtDay(std::int64_t dayNumber);

    CTrendTimeZone m_zone;
    Day m_day;
    std::int64_t m_last = INT64_MIN;
    std::int64_t m_lastStep = 0;  // from the instant before m_last to m_last
};

}  // namespace koral
