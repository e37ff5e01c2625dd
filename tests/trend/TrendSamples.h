// Recordings made with the program's own writers, for the chart tests, the
// benchmark and the screenshot: synthetic days of temperature, humidity and
// pressure, as a memory export (text or binary) or a live text recording.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/MemoryExport.h"
#include "memory/MemoryRec.h"
#include "record/BinaryRecord.h"
#include "trend/TrendTable.h"

namespace koral::test {

inline SystemTime SystemTimeOf(std::int64_t calendarSeconds) {
    const CalendarFields f = CalendarFieldsOf(calendarSeconds);
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(f.year);
    t.wMonth = static_cast<std::uint16_t>(f.month);
    t.wDay = static_cast<std::uint16_t>(f.day);
    t.wHour = static_cast<std::uint16_t>(f.hour);
    t.wMinute = static_cast<std::uint16_t>(f.minute);
    t.wSecond = static_cast<std::uint16_t>(f.second);
    return t;
}

// `count` records `interval` seconds apart from `start` (calendar seconds):
// a daily swing of temperature 1 and humidity, a slow pressure drift,
// temperature 2 following temperature 1 outdoors. Every `gapEvery`-th record
// (0: none) has its humidity in error.
inline std::vector<CMemoryRec> SampleRecords(std::size_t count, std::int64_t start, int interval,
                                             std::size_t gapEvery = 0) {
    std::vector<CMemoryRec> records(count);
    constexpr double kPi = 3.14159265358979323846;
    for (std::size_t i = 0; i < count; ++i) {
        CMemoryRec& r = records[i];
        const std::int64_t t = start + static_cast<std::int64_t>(i) * interval;
        const double day = 2 * kPi * static_cast<double>(t % 86400) / 86400.0;
        r.m_time = SystemTimeOf(t);
        r.m_timeKey = MemoryTimeKey(r.m_time);
        r.m_hasT1 = r.m_hasT2 = r.m_hasRh = r.m_hasP = true;
        r.m_t1 = std::round((21.0 + 2.5 * std::sin(day - 2.0) + 0.3 * std::sin(17.0 * day)) * 10) / 10;
        r.m_t2 = std::round((8.0 + 6.0 * std::sin(day - 2.3)) * 10) / 10;
        r.m_rh = std::round((48.0 - 9.0 * std::sin(day - 2.0) + 2.0 * std::sin(5.0 * day)) * 10) / 10;
        r.m_p = std::round((1013.0 + 6.0 * std::sin(static_cast<double>(t) / 200000.0)) * 10) / 10;
        if (gapEvery != 0 && i % gapEvery == gapEvery - 1) r.m_errRh = true;
        r.m_valid = !r.m_errRh;
    }
    return records;
}

inline std::string ExportText(const std::vector<CMemoryRec>& records, const MemoryExportOptions& options) {
    std::string text;
    for (const std::string& line : MemoryExportTextLines(records, options)) text += line;
    return text;
}

inline std::string ExportBinary(const std::vector<CMemoryRec>& records, int panelSerial = 567) {
    std::string bytes;
    for (const CMemoryRec& r : records) bytes += EncodeBinaryRecord(MemoryBinaryRecord(r, panelSerial));
    return bytes;
}

}  // namespace koral::test
