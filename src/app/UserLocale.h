// The user's locale, selected at start-up for all formatting: numbers are
// written with its decimal separator and dates with its "%c" representation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace koral {

// Looks up an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The locale a category takes from the environment, by the C library's rule:
// LC_ALL when set and not empty, else the category's own variable (for
// example "LC_NUMERIC"), else LANG, else "C".
std::string LocaleNameFromEnvironment(std::string_view categoryVariable, const EnvironmentLookup& lookup);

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

// The decimal separator of a locale by name, without changing the locale in
// force; empty when that locale is not installed.
std::optional<std::string> DecimalPointOf(const char* localeName);

}  // namespace koral
