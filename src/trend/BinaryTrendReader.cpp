#include "trend/BinaryTrendReader.h"

#include <charconv>
#include <cmath>

#include "record/BinaryRecord.h"
#include "trend/TrendRecordSink.h"

namespace koral {
namespace {

// Bytes that form no record and reach the end of what was read may be a
// record still being written; beyond this length they are not.
constexpr std::size_t kMaxHeldBytes = 4096;

bool ParseGroupValue(const std::string& text, float& value) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return false;
    value = static_cast<float>(number);
    return std::isfinite(value);
}

}  // namespace

bool QuantityOfChannel(int channel, Quantity& quantity) {
    switch (channel) {
        case kChannelTemp1: quantity = Quantity::Temp1; return true;
        case kChannelTemp2: quantity = Quantity::Temp2; return true;
        case kChannelPressure: quantity = Quantity::Pressure; return true;
        case kChannelHumidity: quantity = Quantity::Humidity; return true;
        case kChannelDewPoint: quantity = Quantity::DewPoint; return true;
        case kChannelVapour: quantity = Quantity::Vapour; return true;
        default: return false;
    }
}

void CBinaryTrendReader::Feed(std::string_view bytes, CTrendTable& table) {
    if (m_report.Refused()) return;
    m_held.append(bytes);
    ReadHeld(table, false);
}

void CBinaryTrendReader::Finish(CTrendTable& table) {
    if (m_report.Refused()) return;
    ReadHeld(table, true);
}

void CBinaryTrendReader::ReadHeld(CTrendTable& table, bool atEnd) {
    const std::vector<ReadRecord> stretches = ReadBinaryRecords(m_held);
    std::size_t used = 0;
    for (const ReadRecord& stretch : stretches) {
        const bool reachesEnd = stretch.offset + stretch.length >= m_held.size();
        if (!stretch.parsed && reachesEnd && !atEnd && stretch.length <= kMaxHeldBytes) break;
        used = stretch.offset + stretch.length;
        const std::size_t fileOffset = m_heldOffset + stretch.offset;
        if (!stretch.parsed && fileOffset == 0 && m_report.records == 0) {
            // A chart file starts with a record: this one is something else.
            m_report.refusal = TrendRefusal::NotChartFile;
            m_report.refusedAt = 0;
            m_held.clear();
            return;
        }
        if (!stretch.sound) {
            m_report.CountDamaged(fileOffset);
            continue;
        }
        const RecordTime& t = stretch.record.time;
        if (!IsValidCalendarTime(t.year, t.month, t.day, t.hour, t.minute, t.second)) {
            m_report.CountDamaged(fileOffset);
            continue;
        }
        TrendValues values = NoValues();
        for (const BinaryGroup& group : stretch.record.groups) {
            Quantity q = Quantity::Temp1;
            float value = 0;
            if (!QuantityOfChannel(group.channel, q) || !ParseGroupValue(group.value, value)) continue;
            values[static_cast<std::size_t>(IndexOf(q))] = value;
        }
        AppendRecord(table, m_resolver.Resolve(CalendarSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second)),
                     values);
        ++m_report.records;
    }
    m_held.erase(0, used);
    m_heldOffset += used;
    table.SortByTime();
}

}  // namespace koral
