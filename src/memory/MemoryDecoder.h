// Decodes an image of the panel's logger memory into records sorted by time.
//
// The memory is pages of 256 bytes. Byte 0 of a page is its status (0xFF
// empty, 1 full, 0 being written). A record starting with a byte of bit 7 set
// (not 0xFF) is a header: flags, start time (seconds since 2000-01-01, most
// significant byte first), interval in minutes (two bytes); its own
// measurements follow. Other records are data records one interval after the
// record before. Measurements are bit-packed from bit 6 of a record's first
// measurement byte: for each recorded quantity in the order humidity,
// pressure, temperature 1, temperature 2, an error bit and the value bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "memory/MemoryRec.h"
#include "protocol/KoralDecoder.h"

namespace koral {

// Bits of a header's flags byte.
enum MemoryHeaderBits : std::uint8_t {
    MEMHDR_FINE = 0x01,  // with bit 2 clear: 0.01 degree C resolution
    MEMHDR_WIDE = 0x02,  // with bit 2 clear: wide temperature fields
    MEMHDR_NO_TEMP1 = 0x04,
    MEMHDR_NO_HUMIDITY = 0x08,
    MEMHDR_NO_PRESSURE = 0x10,
    MEMHDR_TEMP2 = 0x20,
};

// The recorded pressure field times this is the pressure in tenths of hPa.
int MemoryPressureScale(int baroSensorType);

// Only records of these years are kept: a time outside them is one no clock
// of the panel can have, so it comes from a damaged memory.
inline constexpr int kFirstRecordYear = 1970;
inline constexpr int kLastRecordYear = 3000;

struct DecodedMemory {
    // Ascending by time; records of equal time keep the memory's order.
    std::vector<CMemoryRec> records;
    // The used-memory count: 256 for each full page, and for the other pages
    // every status and record byte stepped over.
    int usedBytes = 0;
};

// Decodes `image` (the received pages, page 0 first) with the barometer
// sensor type of the panel, which sets the pressure field's sign and scale.
// Any bytes are safe: every record takes at least one byte, a record that
// runs past the image is dropped, and every page's status byte is stepped
// over, also after a record that ends exactly at a page end.
DecodedMemory DecodeMemory(std::span<const std::uint8_t> image, int baroSensorType);

}  // namespace koral
