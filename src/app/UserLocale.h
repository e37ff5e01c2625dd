// The user's locale, selected at start-up for all formatting: numbers are
// written with its decimal separator and dates with its "%c" representation.
#pragma once

#include <string>

namespace koral {

struct LocaleSelection {
    // Every category took the locale the environment names.
    bool complete = false;
    std::string numericLocale;  // as the C library reports it
    std::string timeLocale;
    std::string decimalPoint;  // of the selected numeric locale
};

// Sets the C and C++ library's global locale from the environment. When one
// category names a locale that is not installed, every category is set on
// its own and the missing one stays "C", so that, say, a missing message
// locale does not cost the user the decimal comma.
LocaleSelection SelectUserLocale();

// The decimal separator of the locale in force.
std::string CurrentDecimalPoint();

}  // namespace koral
