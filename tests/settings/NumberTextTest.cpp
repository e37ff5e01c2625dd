// SNumberEdit::GetValue as a core rule: its cut, its sign, what is
// malformed, and the locale's separator in the normalised text.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/UserLocale.h"
#include "settings/NumberText.h"

namespace koral {
namespace {

TEST(NumberText, ParsesCutsAndNormalises) {
    struct Case {
        const char* text;
        int decimals;
        double value;
        const char* normalised;
    };
    const Case cases[] = {
        {"22,3", 1, 22.3, "22.3"},                                // the comma is a separator as well
        {"22.39", 1, 22.3, "22.3"},                               // digits beyond the decimals are cut, not rounded
        {"-0,5", 1, -0.5, "-0.5"},                                // negative although the integer part is 0
        {"-1.5", 1, -1.5, "-1.5"},  {"-0", 1, 0, "0.0"},          // never "-0.0"
        {"-0,0", 1, 0, "0.0"},      {"1200,9", 0, 1200, "1200"},  // default pressure: cut to whole hPa
        {"1013", 0, 1013, "1013"},  {"7,", 1, 7, "7.0"},         {",5", 1, 0.5, "0.5"},
        {"-,5", 1, -0.5, "-0.5"},   {"007", 0, 7, "7"},          {"-250", 1, -250, "-250.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CNumberText number = ParseNumberText(c.text, c.decimals, ".");
        ASSERT_TRUE(number.valid);
        EXPECT_DOUBLE_EQ(number.value, c.value);
        EXPECT_EQ(number.text, c.normalised);
    }
}

TEST(NumberText, MalformedTextIsReportedNeverTakenAsZero) {
    // An emptied field, or one holding a sign or a separator only, holds no
    // number: it is refused like a malformed one, not written as 0.
    for (const char* text :
         {"5-", "1.2.", "12.3.4", "1,2.", "--1", "1-2", "12a", "a", " 5", "1e5", "+5", "", "-", ",", "-."}) {
        SCOPED_TRACE(text);
        const CNumberText number = ParseNumberText(text, 1, ".");
        EXPECT_FALSE(number.valid);
        EXPECT_TRUE(number.text.empty());
    }
}

TEST(NumberText, LongDigitStringsSaturateInsteadOfOverflowing) {
    const std::string thirty(30, '9');
    const CNumberText positive = ParseNumberText(thirty, 1, ".");
    ASSERT_TRUE(positive.valid);
    EXPECT_DOUBLE_EQ(positive.value, kNumberSaturation);
    const CNumberText negative = ParseNumberText("-" + thirty + ",5", 1, ".");
    ASSERT_TRUE(negative.valid);
    EXPECT_DOUBLE_EQ(negative.value, -kNumberSaturation - 0.5);
    // The separator after the eighth character: still a finite, clampable value.
    const CNumberText late = ParseNumberText("123456789012,3", 1, ".");
    ASSERT_TRUE(late.valid);
    EXPECT_DOUBLE_EQ(late.value, kNumberSaturation + 0.3);
    EXPECT_EQ(TruncateToInteger(late.value), 1000000000);
    EXPECT_EQ(ParseIntegerText(thirty), 1000000000);
    EXPECT_EQ(ParseIntegerText("-" + thirty), -1000000000);
}

TEST(NumberText, TheEditLetsThroughDigitsSeparatorsAndTheMinus) {
    for (char32_t c : std::u32string_view(U"0123456789.,-")) EXPECT_TRUE(IsNumberEditCharacter(c)) << int(c);
    for (char32_t c : std::u32string_view(U"a +e\t٣")) EXPECT_FALSE(IsNumberEditCharacter(c)) << int(c);
}

TEST(NumberText, IntegerEdits) {
    EXPECT_EQ(ParseIntegerText(""), std::nullopt) << "an empty field is no number";
    EXPECT_EQ(ParseIntegerText("-"), std::nullopt);
    EXPECT_EQ(ParseIntegerText("120"), 120);
    EXPECT_EQ(ParseIntegerText("-3"), -3);
    EXPECT_EQ(ParseIntegerText("0042"), 42);
    EXPECT_EQ(ParseIntegerText("4a"), std::nullopt);
    EXPECT_EQ(ParseIntegerText("1.5"), std::nullopt);
    EXPECT_EQ(ParseIntegerText("5-"), std::nullopt);
}

TEST(NumberText, FormatsWithTheGivenSeparator) {
    EXPECT_EQ(FormatFixed(22.3, 1, ","), "22,3");
    EXPECT_EQ(FormatFixed(-0.04, 1, ","), "0,0");
    EXPECT_EQ(FormatFixed(1200, 0, ","), "1200");
    EXPECT_EQ(FormatFixed(-200, 1, "."), "-200.0");
}

TEST(NumberText, TenthsAreExactForEveryThresholdTenth) {
    // Through the text the edit shows, the parse and the scaling, every tenth
    // from -200.0 to 1200.0 comes back as itself.
    for (int tenths = -2000; tenths <= 12000; ++tenths) {
        const int magnitude = tenths < 0 ? -tenths : tenths;
        const std::string text =
            (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
        const CNumberText number = ParseNumberText(text, 1, ",");
        ASSERT_TRUE(number.valid) << text;
        ASSERT_EQ(number.text, text);
        ASSERT_EQ(TenthsOf(number.value), tenths) << text;
    }
    EXPECT_EQ(TenthsOf(22.39), 223);  // cut toward zero
    EXPECT_EQ(TenthsOf(-22.39), -223);
}

// The decimal comma of the Polish locale, which the program selects at start.
class PolishNumbers : public testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("LOCPATH");
        if (saved != nullptr) m_savedLocPath = saved;
#ifdef KORAL_TEST_LOCPATH
        if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") == nullptr) ::setenv("LOCPATH", KORAL_TEST_LOCPATH, 1);
#endif
        if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") == nullptr) GTEST_SKIP() << "no pl_PL.UTF-8 locale";
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        if (m_savedLocPath.empty()) {
            ::unsetenv("LOCPATH");
        } else {
            ::setenv("LOCPATH", m_savedLocPath.c_str(), 1);
        }
    }

private:
    std::string m_savedLocPath;
};

TEST_F(PolishNumbers, NormalisedTextUsesTheDecimalComma) {
    const std::string point = CurrentDecimalPoint();
    EXPECT_EQ(point, ",");
    const CNumberText typedWithPoint = ParseNumberText("22.3", 1, point);
    ASSERT_TRUE(typedWithPoint.valid);
    EXPECT_EQ(typedWithPoint.text, "22,3");
    const CNumberText typedWithComma = ParseNumberText("1200,9", 0, point);
    ASSERT_TRUE(typedWithComma.valid);
    EXPECT_EQ(typedWithComma.text, "1200");
}

}  // namespace
}  // namespace koral

// newlocale() keeps the list it makes of LOCPATH, which only these tests set.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
