#include "record/ByteScrambler.h"

#include <array>

namespace koral {
namespace {

// The image of a byte: XOR with 0xA5, times 167 plus 61 (mod 256), then
// rotated left by 3 bits. Each step is one-to-one (167 is odd), so the whole
// is a permutation of the 256 byte values.
constexpr std::uint8_t Image(unsigned x) {
    const unsigned mixed = (((x ^ 0xA5u) * 167u) + 61u) & 0xFFu;
    return static_cast<std::uint8_t>(((mixed << 3) | (mixed >> 5)) & 0xFFu);
}

constexpr std::array<std::uint8_t, 256> MakeForward() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned x = 0; x < 256; ++x) table[x] = Image(x);
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeInverse(const std::array<std::uint8_t, 256>& forward) {
    std::array<std::uint8_t, 256> table{};
    for (unsigned x = 0; x < 256; ++x) table[forward[x]] = static_cast<std::uint8_t>(x);
    return table;
}

constexpr std::array<std::uint8_t, 256> kForward = MakeForward();
constexpr std::array<std::uint8_t, 256> kInverse = MakeInverse(kForward);

std::string MapBytes(std::string_view bytes, const std::array<std::uint8_t, 256>& table) {
    std::string out(bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<char>(table[static_cast<std::uint8_t>(bytes[i])]);
    }
    return out;
}

}  // namespace

std::uint8_t ScrambleByte(std::uint8_t plain) { return kForward[plain]; }
std::uint8_t DescrambleByte(std::uint8_t scrambled) { return kInverse[scrambled]; }

std::string ScrambleBytes(std::string_view plain) { return MapBytes(plain, kForward); }
std::string DescrambleBytes(std::string_view scrambled) { return MapBytes(scrambled, kInverse); }

}  // namespace koral
