/*
 * Holds a constant table, indexed by request code, of each request's unit, register and the reply
 * prefix the panel answers with. It answers lookups in both directions: from a code to its address
 * or prefix, and from an address back to its code. Each lookup by code checks the range 1..60
 * first, so an invalid code gets {0, 0} or an empty prefix instead of a row. Each prefix spells
 * the unit and register in hex, then 00 and ':'. Request 1's prefix goes on with 0C21:.
 */
#include "protocol/KoralRequest.h"

#include <array>

namespace koral {
namespace {

// One table row: the address sent in the frame and the expected reply prefix. The string_view
// members point into string literals, so the table stays constexpr and the views never dangle.
struct CatalogueRow {
    int unit;
    int reg;
    std::string_view prefix;
};

// Indexed by request code; row 0 is unused.
constexpr std::array<CatalogueRow, kLastRequest + 1> kCatalogue = {{
    {0, 0x00, ""},           {0x02, 0x0A, "020A00:0C21:"},  //  1 panel identification
    {0x05, 0x01, "050100:"},                                //  2 Borea probe information
    {0x02, 0x02, "020200:"},                                //  3 Borea measurement
    {0x02, 0x00, "020000:"},                                //  4 Aster measurement
    {0x01, 0x01, "010100:"},                                //  5 Aster probe information
    {0x02, 0x01, "020100:"},                                //  6 pressure
    {0x02, 0x0B, "020B00:"},                                //  7 panel options
    {0x03, 0x00, "030000:"},                                //  8 clock read
    {0x03, 0x10, "031000:"},                                //  9 clock write
    {0x04, 0x00, "040000:"},                                // 10 memory information
    {0x04, 0x01, "040100:"},                                // 11 memory settings word 1
    {0x04, 0x02, "040200:"},                                // 12 memory settings word 2
    {0x04, 0x03, "040300:"},                                // 13 memory settings apply
    {0x04, 0x10, "041000:"},                                // 14 page select
    {0x04, 0x11, "041100:"},                                // 15 page read
    {0x04, 0x15, "041500:"},                                // 16 memory clear
    {0x02, 0x50, "025000:"},                                // 17
    {0x02, 0x52, "025200:"},                                // 18
    {0x02, 0x54, "025400:"},                                // 19
    {0x02, 0x59, "025900:"},                                // 20
    {0x02, 0x5B, "025B00:"},                                // 21
    {0x02, 0x62, "026200:"},                                // 22
    {0x02, 0x64, "026400:"},                                // 23
    {0x02, 0x51, "025100:"},                                // 24
    {0x02, 0x55, "025500:"},                                // 25
    {0x06, 0x01, "060100:"},                                // 26 barometer module information
    {0x02, 0x5A, "025A00:"},                                // 27
    {0x02, 0x5C, "025C00:"},                                // 28
    {0x02, 0x5D, "025D00:"},                                // 29
    {0x02, 0x63, "026300:"},                                // 30
    {0x02, 0x65, "026500:"},                                // 31
    {0x02, 0x60, "026000:"},                                // 32
    {0x02, 0x5E, "025E00:"},                                // 33
    {0x02, 0x61, "026100:"},                                // 34
    {0x02, 0x34, "023400:"},                                // 35
    {0x02, 0x35, "023500:"},                                // 36
    {0x02, 0x38, "023800:"},                                // 37
    {0x02, 0x39, "023900:"},                                // 38
    {0x02, 0x40, "024000:"},                                // 39
    {0x02, 0x41, "024100:"},                                // 40
    {0x02, 0x44, "024400:"},                                // 41
    {0x02, 0x45, "024500:"},                                // 42
    {0x02, 0x53, "025300:"},                                // 43
    {0x02, 0x56, "025600:"},                                // 44
    {0x02, 0x11, "021100:"},                                // 45
    {0x02, 0x12, "021200:"},                                // 46
    {0x02, 0x08, "020800:"},                                // 47
    {0x02, 0x48, "024800:"},                                // 48
    {0x02, 0x49, "024900:"},                                // 49
    {0x02, 0x68, "026800:"},                                // 50
    {0x02, 0x69, "026900:"},                                // 51
    {0x02, 0x6A, "026A00:"},                                // 52
    {0x02, 0x6B, "026B00:"},                                // 53
    {0x02, 0x6C, "026C00:"},                                // 54
    {0x02, 0x6D, "026D00:"},                                // 55
    {0x02, 0x46, "024600:"},                                // 56
    {0x02, 0x47, "024700:"},                                // 57
    {0x02, 0x03, "020300:"},                                // 58 extended pressure
    {0x01, 0x11, "011100:"},                                // 59 Aster calibration date block
    {0x05, 0x11, "051100:"},                                // 60 Borea calibration date block
}};

}  // namespace

// The range check keeps the array index within 1..60, and both fields are read from that one row.
RequestAddress RequestAddressOf(int code) {
    if (!IsValidRequest(code)) return {0, 0};
    return {kCatalogue[static_cast<size_t>(code)].unit, kCatalogue[static_cast<size_t>(code)].reg};
}

// The returned view refers to a literal in the table, so it stays valid for the whole program. An
// invalid code gets an empty view.
std::string_view ReplyPrefixOf(int code) {
    if (!IsValidRequest(code)) return {};
    return kCatalogue[static_cast<size_t>(code)].prefix;
}

// Scans codes 1..60 in order and returns the first match. Row 0 is skipped, so unit 0 with
// register 0 gives 0 like any unknown address. Example: unit 0x02 with register 0x0A gives 1.
int RequestFromAddress(int unit, int reg) {
    for (int code = kFirstRequest; code <= kLastRequest; ++code) {
        const auto& row = kCatalogue[static_cast<size_t>(code)];
        if (row.unit == unit && row.reg == reg) return code;
    }
    // No row matched, so the result is REQ_NONE.
    return 0;
}

}  // namespace koral
