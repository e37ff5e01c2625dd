/*
 * Builds the e-mail link target and the about box's version line.
 */
#include "app/ProgramInfo.h"

#include <array>
#include <cstdio>

namespace koral {

std::string MailtoTarget(std::string_view address) { return "mailto:" + std::string(address); }

// Example: "Version %d.%02d" with 1 and 33 gives "Version 1.33", and minor 5 gives "1.05". Once
// both numbers are used, further conversions stay as literal text.
std::string FormatVersionLine(std::string_view format, int major, int minor) {
    const std::array<int, 2> numbers{major, minor};
    std::size_t next = 0;
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string_view rest = format.substr(i);
        const bool padded = rest.starts_with("%02d");
        if ((padded || rest.starts_with("%d")) && next < numbers.size()) {
            char digits[16];
            std::snprintf(digits, sizeof digits, padded ? "%02d" : "%d", numbers[next++]);
            out += digits;
            // Together with the loop's own step, this skips the whole conversion: 4 characters for
            // "%02d", 2 for "%d".
            i += padded ? 3 : 1;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace koral
