#include "app/UserLocale.h"

#include <clocale>
#include <locale>

#include <langinfo.h>

namespace koral {
namespace {

std::string QueryLocale(int category) {
    const char* name = std::setlocale(category, nullptr);
    return name != nullptr ? std::string(name) : std::string("C");
}

}  // namespace

std::string LocaleNameFromEnvironment(std::string_view categoryVariable, const EnvironmentLookup& lookup) {
    auto value = [&lookup](const char* variable) -> const char* {
        const char* v = lookup ? lookup(variable) : nullptr;
        return v != nullptr && *v != '\0' ? v : nullptr;
    };
    if (const char* all = value("LC_ALL")) return all;
    const std::string variable(categoryVariable);
    if (const char* own = value(variable.c_str())) return own;
    if (const char* lang = value("LANG")) return lang;
    return "C";
}

LocaleSelection SelectUserLocale() {
    LocaleSelection selection;
    selection.complete = std::setlocale(LC_ALL, "") != nullptr;
    if (!selection.complete) {
        for (int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES}) {
            if (std::setlocale(category, "") == nullptr) std::setlocale(category, "C");
        }
    }
    // The C++ global locale follows, for streams created from now on; a name
    // the C++ library cannot build leaves it as it was.
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
        // Not an error of the program: C formatting, which everything uses, is set.
    }
    selection.numericLocale = QueryLocale(LC_NUMERIC);
    selection.timeLocale = QueryLocale(LC_TIME);
    selection.decimalPoint = CurrentDecimalPoint();
    return selection;
}

std::string CurrentDecimalPoint() {
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr || *conventions->decimal_point == '\0') {
        return ".";
    }
    return conventions->decimal_point;
}

std::optional<std::string> DecimalPointOf(const char* localeName) {
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    const char* point = ::nl_langinfo_l(RADIXCHAR, locale);
    std::string result = point != nullptr && *point != '\0' ? point : ".";
    ::freelocale(locale);
    return result;
}

}  // namespace koral
