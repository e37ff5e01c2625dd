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

}  // namespace koral
