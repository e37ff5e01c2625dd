// The user's locale from the environment, and the decimal comma and date
// representation it brings. A Polish locale is generated for these tests
// into the build folder when the system has none installed.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <langinfo.h>

#include "app/UserLocale.h"
#include "common/DateTime.h"
#include "display/StatusLine.h"
#include "display/ValueText.h"

// The C library's newlocale() does not free the list it makes of LOCPATH,
// which these tests set to find the generated locale; the program never sets
// LOCPATH. Only that allocation is exempted from the leak check.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace koral {
namespace {

constexpr const char* kPolish = "pl_PL.UTF-8";

// The decimal separator of an installed locale, without changing the one in
// force; none when the locale is not installed.
std::optional<std::string> InstalledDecimalPoint(const char* localeName) {
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    const char* point = ::nl_langinfo_l(RADIXCHAR, locale);
    std::string result = point != nullptr && *point != '\0' ? point : ".";
    ::freelocale(locale);
    return result;
}

// Sets the environment of one test and puts everything back afterwards.
class PolishLocale : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LANG", "LOCPATH"}) {
            const char* value = std::getenv(name);
            if (value != nullptr) m_saved[name] = value;
            ::unsetenv(name);
        }
        if (!InstalledDecimalPoint(kPolish)) {
#ifdef KORAL_TEST_LOCPATH
            ::setenv("LOCPATH", KORAL_TEST_LOCPATH, 1);
#endif
        }
        if (!InstalledDecimalPoint(kPolish)) GTEST_SKIP() << "no " << kPolish << " locale could be generated";
    }
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LANG", "LOCPATH"}) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : m_saved) ::setenv(name.c_str(), value.c_str(), 1);
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }

private:
    std::map<std::string, std::string> m_saved;
};

TEST_F(PolishLocale, RowsShowADecimalComma) {
    EXPECT_EQ(InstalledDecimalPoint(kPolish), ",");
    ::setenv("LC_ALL", kPolish, 1);
    const LocaleSelection selection = SelectUserLocale();
    EXPECT_TRUE(selection.complete);
    EXPECT_EQ(selection.decimalPoint, ",");
    EXPECT_EQ(CurrentDecimalPoint(), ",");
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, 19.99, false, true, CurrentDecimalPoint()), "19,9 °C");
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, 19.99, true, true, CurrentDecimalPoint()), "19,99 °C");
    EXPECT_EQ(FormatValueText(UNIT_PERCENT, 45.26, false, true, CurrentDecimalPoint()), "45,3 %");
}

TEST_F(PolishLocale, ClockFieldUsesThePolishDateRepresentation) {
    ::setenv("LANG", kPolish, 1);
    SelectUserLocale();
    const SystemTime t = test::DateTime(2024, 3, 18, 12, 34, 56);
    EXPECT_EQ(ClockFieldText(true, t), "18.03.2024 12:34:56");
    EXPECT_EQ(FormatLocalDateTime(t), "18.03.2024 12:34:56");
}

TEST_F(PolishLocale, MissingLocaleOfOneCategoryKeepsTheOthers) {
    ::setenv("LANG", kPolish, 1);
    ::setenv("LC_MESSAGES", "xx_NOWHERE.UTF-8", 1);
    const LocaleSelection selection = SelectUserLocale();
    EXPECT_FALSE(selection.complete);
    EXPECT_EQ(selection.numericLocale, kPolish);
    EXPECT_EQ(selection.decimalPoint, ",");
}

TEST_F(PolishLocale, UnknownLocaleLeavesTheFullStop) {
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    const LocaleSelection selection = SelectUserLocale();
    EXPECT_FALSE(selection.complete);
    EXPECT_EQ(selection.decimalPoint, ".");
}

}  // namespace
}  // namespace koral
