// Small plain records of the window world that the core needs without a
// window system: colours as the configuration stores them, the description of
// a font, rectangles and sizes in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace koral {

// A colour as 0x00BBGGRR, the form the configuration file keeps in decimal.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeRgb(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// Character set of every font of the value rows (Central European).
constexpr int kCentralEuropeanCharSet = 238;
// The face name holds at most this many characters.
constexpr std::size_t kMaxFaceNameLength = 31;

// The description of a font with the fields the rows and the configuration use.
struct LogFont {
    int lfHeight = 60;          // pixels; positive: cell height, negative: em height, 0: default
    int lfWeight = 0;           // 0 = default weight
    std::uint8_t lfItalic = 0;  // nonzero = italic
    std::uint8_t lfCharSet = kCentralEuropeanCharSet;
    std::string lfFaceName = "Arial";

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Cuts a face name to 31 characters without splitting a UTF-8 character.
std::string LimitFaceName(std::string_view name);

// The largest em size a value is painted with.
constexpr int kMaxEmPixels = 4096;

// The em size in pixels that a font record's height asks for: a positive
// height is the character cell (ascent + descent), which is `cellPerEm` times
// the em of the face; a negative height is the em itself; 0 is the default
// size. Never below 1.
int EmPixelsOf(int lfHeight, double cellPerEm, int defaultEmPixels);

// The largest size from 1 to `preferred` at which `fits` holds, for a
// measure that only grows with the size; 1 when nothing fits.
int LargestFittingSize(int preferred, const std::function<bool(int size)>& fits);

// Edges in pixels; right and bottom lie just outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace koral
