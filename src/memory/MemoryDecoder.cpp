#include "memory/MemoryDecoder.h"

#include <algorithm>
#include <cstddef>

namespace koral {
namespace {

constexpr std::uint8_t kPageEmpty = 0xFF;
constexpr std::uint8_t kPageFull = 1;
constexpr std::uint8_t kPageOpen = 0;
constexpr std::size_t kHeaderBytes = 7;
constexpr std::size_t kPage = kMemoryPageSize;

// Before the first header nothing is recorded.
constexpr std::uint8_t kNothingRecorded = MEMHDR_NO_TEMP1 | MEMHDR_NO_HUMIDITY | MEMHDR_NO_PRESSURE;

bool IsStatusByte(std::uint8_t b) { return b == kPageFull || b == kPageOpen; }

// The panel's calendar: every year divisible by 4 has a 29 February.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

// The time of the record being decoded, advanced by whole minutes; the
// seconds stay as the header set them.
struct CalendarTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    void SetPanelSeconds(std::uint32_t seconds) {
        SystemTime t;
        PanelSecondsToTime(seconds, t);
        year = t.wYear;
        month = t.wMonth;
        day = t.wDay;
        hour = t.wHour;
        minute = t.wMinute;
        second = t.wSecond;
    }

    void AddMinutes(int minutes) {
        minute += minutes;
        hour += minute / 60;
        minute %= 60;
        day += hour / 24;
        hour %= 24;
        while (day > DaysInMonth(year, month)) {
            day -= DaysInMonth(year, month);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }

    bool Representable() const { return year >= kFirstRecordYear && year <= kLastRecordYear; }

    SystemTime ToSystemTime() const {
        SystemTime t;
        t.wYear = static_cast<std::uint16_t>(year);
        t.wMonth = static_cast<std::uint16_t>(month);
        t.wDay = static_cast<std::uint16_t>(day);
        t.wHour = static_cast<std::uint16_t>(hour);
        t.wMinute = static_cast<std::uint16_t>(minute);
        t.wSecond = static_cast<std::uint16_t>(second);
        return t;
    }
};

// How the flags of the current header lay out a record's measurement bits.
struct RecordLayout {
    bool humidity, pressure, temp1, temp2, wide, fine;
    int temperatureBits;

    explicit RecordLayout(std::uint8_t flags)
        : humidity((flags & MEMHDR_NO_HUMIDITY) == 0),
          pressure((flags & MEMHDR_NO_PRESSURE) == 0),
          temp1((flags & MEMHDR_NO_TEMP1) == 0),
          temp2((flags & MEMHDR_TEMP2) != 0),
          wide(temp1 && (flags & MEMHDR_WIDE) != 0),
          fine(temp1 && (flags & MEMHDR_FINE) != 0),
          temperatureBits(wide ? (fine ? 17 : 14) : (fine ? 14 : 11)) {}

    // Error bit and value bits of every recorded quantity.
    int Bits() const {
        return (humidity ? 11 : 0) + (pressure ? 15 : 0) + (temp1 ? 1 + temperatureBits : 0) +
               (temp2 ? 1 + temperatureBits : 0);
    }
    // Bits start at bit 6 of the first byte; a partly used last byte counts
    // whole, and even a record without measurements takes its first byte.
    std::size_t Bytes() const { return static_cast<std::size_t>(Bits() + 8) / 8; }
};

// Reads fields most significant bit first from bit 6 of the first byte. The
// caller has checked that the record's bytes are all there.
class CBitReader {
public:
    explicit CBitReader(const std::uint8_t* bytes) : m_bytes(bytes) {}

    std::uint32_t Unsigned(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++m_bit) {
            const int bitInByte = 7 - m_bit % 8;
            value = (value << 1) | ((m_bytes[m_bit / 8] >> bitInByte) & 1u);
        }
        return value;
    }
    std::int32_t Signed(int bits) {
        const std::uint32_t raw = Unsigned(bits);
        const std::uint32_t sign = 1u << (bits - 1);
        return static_cast<std::int32_t>(raw ^ sign) - static_cast<std::int32_t>(sign);
    }

private:
    const std::uint8_t* m_bytes;
    int m_bit = 1;  // bit 7 of the first byte marks the record kind
};

// One quantity: its error bit, then the value bits. Returns the value, or
// marks the error.
template <typename ReadValue>
void ReadQuantity(CBitReader& bits, bool& has, bool& err, double& value, bool& valid, ReadValue readValue) {
    has = true;
    err = bits.Unsigned(1) != 0;
    const double v = readValue();
    if (err) {
        valid = false;
    } else {
        value = v;
    }
}

CMemoryRec ReadMeasurements(const std::uint8_t* bytes, const RecordLayout& layout, int sensorType) {
    CMemoryRec r;
    CBitReader bits(bytes);
    const auto temperature = [&] {
        double raw = 0;
        if (layout.wide) {
            raw = bits.Signed(layout.temperatureBits);
        } else if (layout.fine) {
            raw = static_cast<double>(bits.Unsigned(layout.temperatureBits)) - 4000.0;
        } else {
            raw = bits.Signed(layout.temperatureBits);
        }
        return raw / (layout.fine ? 100.0 : 10.0);
    };
    if (layout.humidity) {
        ReadQuantity(bits, r.m_hasRh, r.m_errRh, r.m_rh, r.m_valid, [&] { return bits.Unsigned(10) / 10.0; });
    }
    if (layout.pressure) {
        ReadQuantity(bits, r.m_hasP, r.m_errP, r.m_p, r.m_valid, [&] {
            const double field = sensorType >= 5 ? bits.Signed(14) : static_cast<double>(bits.Unsigned(14));
            return field * MemoryPressureScale(sensorType) / 10.0;
        });
    }
    if (layout.temp1) ReadQuantity(bits, r.m_hasT1, r.m_errT1, r.m_t1, r.m_valid, temperature);
    if (layout.temp2) ReadQuantity(bits, r.m_hasT2, r.m_errT2, r.m_t2, r.m_valid, temperature);
    r.m_fine = layout.fine;
    return r;
}

class CDecoder {
public:
    CDecoder(std::span<const std::uint8_t> image, int sensorType) : m_image(image), m_sensorType(sensorType) {}

    DecodedMemory Run() {
        while (m_p < m_image.size()) {
            CheckPageCountedWhole();
            const std::uint8_t b = m_image[m_p];
            const bool pageStart = m_p % kPage == 0;
            if (b == kPageEmpty || (pageStart && !IsStatusByte(b))) {
                SkipToNextUsedPage();
            } else if (pageStart) {
                StepOver(1);  // the page's status byte
            } else if (b >= 0x80) {
                Header();
            } else {
                m_time.AddMinutes(m_interval);
                Measurements();
            }
        }
        // Equal times keep the memory's order, as inserting each record after
        // the records of earlier or equal time would.
        std::stable_sort(m_out.records.begin(), m_out.records.end(),
                         [](const CMemoryRec& a, const CMemoryRec& b) { return a.m_timeKey < b.m_timeKey; });
        return std::move(m_out);
    }

private:
    // A full page counts 256 bytes once, when the decoder enters it.
    void CheckPageCountedWhole() {
        const std::size_t page = m_p / kPage;
        if (m_p % kPage == 0 || page == m_checkedPage) return;
        m_checkedPage = page;
        m_pageCountedWhole = m_image[page * kPage] == kPageFull;
        if (m_pageCountedWhole) m_out.usedBytes += static_cast<int>(kPage);
    }

    void StepOver(std::size_t bytes) {
        if (!m_pageCountedWhole) m_out.usedBytes += static_cast<int>(bytes);
        m_p += bytes;
    }

    // To the next page whose status byte is 0 or 1, past that byte.
    void SkipToNextUsedPage() {
        std::size_t next = (m_p / kPage + 1) * kPage;
        while (next < m_image.size() && !IsStatusByte(m_image[next])) next += kPage;
        if (next >= m_image.size()) {
            m_p = m_image.size();
            return;
        }
        m_p = next;
        StepOver(1);
    }

    void Header() {
        if (m_image.size() - m_p < kHeaderBytes) {
            m_p = m_image.size();  // cut off: nothing more to decode
            return;
        }
        const std::uint8_t* h = &m_image[m_p];
        m_flags = h[0];
        const std::uint32_t seconds = (std::uint32_t{h[1]} << 24) | (std::uint32_t{h[2]} << 16) |
                                      (std::uint32_t{h[3]} << 8) | std::uint32_t{h[4]};
        if (!m_haveHeaderSeconds || seconds != m_headerSeconds) {
            m_haveHeaderSeconds = true;
            m_headerSeconds = seconds;
            m_time.SetPanelSeconds(seconds);
            m_interval = (h[5] << 8) | h[6];
        } else {
            m_time.AddMinutes(m_interval);
        }
        StepOver(kHeaderBytes);
        Measurements();
    }

    void Measurements() {
        const RecordLayout layout(m_flags);
        const std::size_t bytes = layout.Bytes();
        if (m_p >= m_image.size() || m_image.size() - m_p < bytes) {
            m_p = m_image.size();  // runs past the received bytes: dropped
            return;
        }
        CMemoryRec record = ReadMeasurements(&m_image[m_p], layout, m_sensorType);
        StepOver(bytes);
        if (!m_time.Representable()) return;
        record.m_time = m_time.ToSystemTime();
        record.m_timeKey = MemoryTimeKey(record.m_time);
        m_out.records.push_back(record);
    }

    std::span<const std::uint8_t> m_image;
    int m_sensorType;
    std::size_t m_p = 0;
    std::size_t m_checkedPage = static_cast<std::size_t>(-1);
    bool m_pageCountedWhole = false;
    std::uint8_t m_flags = kNothingRecorded;
    bool m_haveHeaderSeconds = false;
    std::uint32_t m_headerSeconds = 0;
    CalendarTime m_time;
    int m_interval = 0;
    DecodedMemory m_out;
};

}  // namespace

int MemoryPressureScale(int baroSensorType) {
    switch (baroSensorType) {
        case 5:
        case 11:
        case 15: return 2;
        case 6:
        case 7:
        case 9:
        case 12: return 4;
        default: return 1;
    }
}

DecodedMemory DecodeMemory(std::span<const std::uint8_t> image, int baroSensorType) {
    return CDecoder(image, baroSensorType).Run();
}

}  // namespace koral
