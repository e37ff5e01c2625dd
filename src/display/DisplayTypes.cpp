#include "display/DisplayTypes.h"

namespace koral {

std::string LimitFaceName(std::string_view name) {
    if (name.size() <= kMaxFaceNameLength) return std::string(name);
    std::size_t length = kMaxFaceNameLength;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return std::string(name.substr(0, length));
}

}  // namespace koral
