#include "display/DisplayTypes.h"

#include <algorithm>
#include <cmath>

namespace koral {

std::string LimitFaceName(std::string_view name) {
    if (name.size() <= kMaxFaceNameLength) return std::string(name);
    std::size_t length = kMaxFaceNameLength;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return std::string(name.substr(0, length));
}

int EmPixelsOf(int lfHeight, double cellPerEm, int defaultEmPixels) {
    double em = defaultEmPixels;
    if (lfHeight < 0) {
        em = -static_cast<double>(lfHeight);
    } else if (lfHeight > 0) {
        em = cellPerEm > 0.0 && std::isfinite(cellPerEm) ? lfHeight / cellPerEm : lfHeight;
    }
    // No row is larger than a screen: a wild height from a hand-edited file
    // must not make the font engine render giant glyphs.
    return static_cast<int>(std::clamp(std::floor(em + 1e-9), 1.0, static_cast<double>(kMaxEmPixels)));
}

int LargestFittingSize(int preferred, const std::function<bool(int size)>& fits) {
    if (preferred <= 1 || fits(preferred)) return std::max(preferred, 1);
    int low = 1;           // fits, or the floor
    int high = preferred;  // does not fit
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}
}  // namespace koral
