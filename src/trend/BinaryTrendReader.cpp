#include "trend/BinaryTrendReader.h"

#include <array>
#include <cmath>
#include <optional>

#include "record/BinaryRecord.h"
#include "record/ByteScrambler.h"
#include "trend/DecimalText.h"
#include "trend/TrendRecordSink.h"

namespace koral {
namespace {

// Bytes that form no record and reach the end of what was read may be a
// record still being written; beyond this length they are not.
constexpr std::size_t kMaxHeldBytes = 4096;

bool ParseGroupValue(std::string_view text, float& value) {
    const std::optional<double> number = ParseDecimalText(text);
    if (!number || !std::isfinite(*number)) return false;
    value = static_cast<float>(*number);
    return std::isfinite(value);
}

// The plain byte of each scrambled one, looked up inline: a year of records
// is a hundred million bytes.
const std::array<std::uint8_t, 256>& PlainBytes() {
    static const std::array<std::uint8_t, 256> kPlain = [] {
        std::array<std::uint8_t, 256> plain{};
        for (std::size_t b = 0; b < plain.size(); ++b) plain[b] = DescrambleByte(static_cast<std::uint8_t>(b));
        return plain;
    }();
    return kPlain;
}

constexpr std::size_t kStampLength = 14;
constexpr std::size_t kMaxRecordLength = 4096;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The quick way through a file of sound records: the record at `at` of the
// scrambled bytes read without building the general reader's structures.
// Its length when it is whole, of the usual form, its check bytes agree and
// its time is real; 0 otherwise, and the general reader looks at it.
std::size_t ReadSoundRecord(std::string_view scrambled, std::size_t at, RecordTime& time, TrendValues& values) {
    const std::size_t limit = std::min(scrambled.size() - at, kMaxRecordLength);
    if (limit < kStampLength + 1) return 0;
    const std::array<std::uint8_t, 256>& plainOf = PlainBytes();
    const auto descramble = [&](std::size_t i) {
        return static_cast<char>(plainOf[static_cast<std::uint8_t>(scrambled[at + i])]);
    };
    char stamp[kStampLength + 1];
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i <= kStampLength; ++i) {
        stamp[i] = descramble(i);
        sum += static_cast<std::uint8_t>(stamp[i]);
        if (i < kStampLength && !IsDigit(stamp[i])) return 0;
    }
    if (stamp[kStampLength] != '$') return 0;
    const auto field = [&stamp](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) value = value * 10 + (stamp[i] - '0');
        return value;
    };
    time = {field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)};
    values = NoValues();
    std::size_t pos = kStampLength + 1;
    if (pos >= limit) return 0;
    char c = descramble(pos);
    // The next plain byte, counted into the check sum; false past the end.
    const auto next = [&]() {
        sum += static_cast<std::uint8_t>(c);
        if (++pos >= limit) return false;
        c = descramble(pos);
        return true;
    };
    for (;;) {
        if (c == '@') {
            if (pos + 3 > limit) return 0;
            const auto first = static_cast<std::uint8_t>(descramble(pos + 1));
            const auto second = static_cast<std::uint8_t>(descramble(pos + 2));
            if (first != sum % 253 + 1 || second != sum % 251 + 1) return 0;
            if (!IsValidCalendarTime(time.year, time.month, time.day, time.hour, time.minute, time.second)) return 0;
            return pos + 3;
        }
        // A group: device, serial, channel, value, status, then "$"; read in
        // one pass as the bytes are descrambled. The integers have a sign
        // and up to nine digits, the value a sign, at most fifteen digits
        // and a point; anything else is left to the general reader.
        int channel = 0;
        std::uint64_t digitsValue = 0;
        int decimals = 0;
        bool negativeValue = false;
        for (int part = 0; part < 5; ++part) {
            const bool isValue = part == 3;
            const char end = part == 4 ? '$' : ',';
            const bool negative = c == '-';
            if (negative && !next()) return 0;
            int digits = 0, number = 0;
            bool point = false;
            for (;;) {
                if (IsDigit(c)) {
                    // Counted first: a tenth digit would overflow the int.
                    if (++digits > (isValue ? kQuickDecimalDigits : 9)) return 0;
                    if (isValue) {
                        digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(c - '0');
                        if (point) ++decimals;
                    } else {
                        number = number * 10 + (c - '0');
                    }
                } else if (isValue && c == '.' && !point) {
                    point = true;
                } else if (c == end) {
                    break;
                } else {
                    return 0;
                }
                if (!next()) return 0;
            }
            if (digits == 0) return 0;
            if (part == 2) channel = negative ? -number : number;
            if (isValue) negativeValue = negative;
            if (!next()) return 0;
        }
        Quantity q = Quantity::Temp1;
        if (QuantityOfChannel(channel, q)) {
            values[static_cast<std::size_t>(IndexOf(q))] =
                static_cast<float>(QuickDecimal(digitsValue, decimals, negativeValue));
        }
    }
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
    if (m_held.empty()) {
        // The usual piece of a sound file: read where it lies, only its
        // unfinished end is held.
        const std::size_t quick = ReadQuickly(bytes, table);
        bytes.remove_prefix(quick);
        m_heldOffset += quick;
    }
    m_held.append(bytes);
    ReadHeld(table, false);
}

void CBinaryTrendReader::Finish(CTrendTable& table) {
    if (m_report.Refused()) return;
    ReadHeld(table, true);
}

std::size_t CBinaryTrendReader::ReadQuickly(std::string_view bytes, CTrendTable& table) {
    std::size_t quick = 0;
    RecordTime when;
    TrendValues read;
    while (quick < bytes.size()) {
        const std::size_t length = ReadSoundRecord(bytes, quick, when, read);
        if (length == 0) break;
        AppendRecord(
            table,
            m_resolver.Resolve(CalendarSeconds(when.year, when.month, when.day, when.hour, when.minute, when.second)),
            read);
        ++m_report.records;
        quick += length;
    }
    return quick;
}

void CBinaryTrendReader::ReadHeld(CTrendTable& table, bool atEnd) {
    const std::size_t quick = ReadQuickly(m_held, table);
    m_held.erase(0, quick);
    m_heldOffset += quick;
    if (m_held.empty()) {
        table.SortByTime();
        return;
    }
    // What the quick way did not read: damage, a part record, or no chart file.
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
