// The measurements of one chart file as columns: one instant per record and,
// per quantity, one value per record (NaN where the record has none, so the
// chart shows a gap there).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/Quantity.h"

namespace koral {

// A date and time as seconds counted from 1970-01-01 00:00:00 on the calendar
// alone, with no time zone: the fields a file holds map to one number and
// back. The table holds real instants (see TrendTimeZone.h); local calendar
// seconds are what a file writes and what a reader of the chart sees.
std::int64_t CalendarSeconds(int year, int month, int day, int hour, int minute, int second);

struct CalendarFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
CalendarFields CalendarFieldsOf(std::int64_t calendarSeconds);

// A real date and time of the calendar (the year 1900..9999).
bool IsValidCalendarTime(int year, int month, int day, int hour, int minute, int second);

using TrendValues = std::array<float, kQuantityCount>;

// Pressure for the water-vapour content of a record without one: the
// standard atmosphere.
inline constexpr double kStandardPressureHpa = 1013.25;

// A record with no value at all.
TrendValues NoValues();

class CTrendTable {
public:
    // Adds a record at the end. One older than the last (a file appended
    // after a clock change, or an older export appended) leaves the table out
    // of order until SortByTime.
    void Append(std::int64_t time, const TrendValues& values);
    // Room for this many records, so reading a long file does not copy the
    // columns as they grow.
    void Reserve(std::size_t records);
    // Puts the records in time order, records of the same time in the order
    // they came; the readers call it after each piece of a file.
    void SortByTime();
    // Marks a quantity as one the file holds, even before its first value.
    void MarkPresent(Quantity q) { m_present[static_cast<std::size_t>(IndexOf(q))] = true; }

    std::size_t Size() const { return m_times.size(); }
    bool Empty() const { return m_times.empty(); }
    const std::vector<std::int64_t>& Times() const { return m_times; }
    // A derived quantity's values are worked out here, when first asked for
    // (and for the records appended since): where a record has none of its
    // own, from its temperature 1, humidity and pressure.
    const std::vector<float>& Values(Quantity q) const {
        const auto i = static_cast<std::size_t>(IndexOf(q));
        if (m_derived[i] && m_derivedUpTo[i] < m_times.size()) WorkOutDerived(q);
        return m_values[i];
    }
    bool Present(Quantity q) const { return m_present[static_cast<std::size_t>(IndexOf(q))]; }
    // Computed from temperature and humidity rather than read from the file.
    bool Derived(Quantity q) const { return m_derived[static_cast<std::size_t>(IndexOf(q))]; }
    void MarkDerived(Quantity q) {
        MarkPresent(q);
        m_derived[static_cast<std::size_t>(IndexOf(q))] = true;
    }

    // The time between two records as the file is written: the median
    // spacing of the records (of an even sample of them in a long file).
    // 0 while fewer than two records are there.
    double TypicalSpacing() const;
    // Records further apart than this (a few recording intervals) have a
    // stretch without records between them: the line breaks there and the
    // time above or below a limit does not count it.
    double GapThreshold() const;

    void Clear();
    // Changes whenever records already in the table change place or go
    // (a sort that moved records, Clear); appending keeps it. What was
    // worked out from the records before stays true while it stays.
    std::uint64_t Generation() const { return m_generation; }

private:
    void WorkOutDerived(Quantity q) const;

    std::vector<std::int64_t> m_times;
    mutable std::array<std::vector<float>, kQuantityCount> m_values;
    // The records whose derived values are worked out, per quantity.
    mutable std::array<std::size_t, kQuantityCount> m_derivedUpTo{};
    std::array<bool, kQuantityCount> m_present{};
    std::array<bool, kQuantityCount> m_derived{};
    bool m_sorted = true;
    std::uint64_t m_generation = 1;
    // TypicalSpacing, worked out again once the table has grown by a tenth.
    mutable double m_spacing = 0;
    mutable std::size_t m_spacingSize = 0;
};

// Records more than this many typical spacings apart have a gap between them.
inline constexpr double kGapSpacings = 3.0;

}  // namespace koral
