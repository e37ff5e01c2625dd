// The value text of a row per unit kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "display/ValueText.h"

namespace koral {
namespace {

// The arguments are unit, value, fine, whether to append the unit, and the decimal point.
// One-decimal Celsius cuts toward zero, so -0.05 becomes "0.0" without a minus sign. Fine Celsius
// uses two decimals. Percent and hPa round to one decimal whether fine or not, and ppm rounds to a
// whole number.
TEST(ValueText, PerUnitKind) {
    struct Case {
        int unit;
        double value;
        bool fine;
        const char* point;
        const char* text;
    };
    const Case cases[] = {
        // One-decimal temperatures are cut, never rounded up.
        {UNIT_CELSIUS, 19.99, false, ".", "19.9 °C"},
        {UNIT_CELSIUS, -3.47, false, ".", "-3.4 °C"},
        {UNIT_CELSIUS, 21.37, false, ".", "21.3 °C"},
        {UNIT_CELSIUS, -0.05, false, ".", "0.0 °C"},
        {UNIT_CELSIUS, 0.0, false, ".", "0.0 °C"},
        {UNIT_CELSIUS, 100.0, false, ".", "100.0 °C"},
        {UNIT_CELSIUS, -40.0, false, ".", "-40.0 °C"},
        // Fine resolution: two decimals of the value itself.
        {UNIT_CELSIUS, 19.99, true, ".", "19.99 °C"},
        {UNIT_CELSIUS, -3.47, true, ".", "-3.47 °C"},
        // Other units are rounded.
        {UNIT_PERCENT, 45.26, false, ".", "45.3 %"},
        {UNIT_PERCENT, 45.24, false, ".", "45.2 %"},
        {UNIT_PERCENT, 45.26, true, ".", "45.3 %"},
        {UNIT_HPA, 1013.27, false, ".", "1013.3 hPa"},
        {UNIT_HPA, 998.04, true, ".", "998.0 hPa"},
        {UNIT_PPM, 12345.6, false, ".", "12346 ppm"},
        {UNIT_PPM, 0.4, false, ".", "0 ppm"},
        // The locale's separator.
        {UNIT_CELSIUS, 19.99, false, ",", "19,9 °C"},
        {UNIT_CELSIUS, -3.47, true, ",", "-3,47 °C"},
        {UNIT_PERCENT, 45.26, false, ",", "45,3 %"},
        {UNIT_HPA, 1013.27, false, ",", "1013,3 hPa"},
        {UNIT_PPM, 12345.6, false, ",", "12346 ppm"},
        // A row without a unit kind writes the number alone.
        {UNIT_NONE, 1.26, false, ".", "1.3"},
    };
    for (const Case& c : cases) {
        // On failure, the unit, value and fine flag of the case are printed.
        EXPECT_EQ(FormatValueText(c.unit, c.value, c.fine, true, c.point), c.text)
            << c.unit << " " << c.value << " fine " << c.fine;
    }
}

TEST(ValueText, WithoutUnitAndForValuesThatAreNotNumbers) {
    // Without the unit only the number is written, with the same cutting or rounding and the given
    // decimal point.
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, 19.99, false, false, "."), "19.9");
    EXPECT_EQ(FormatValueText(UNIT_PERCENT, 45.26, false, false, ","), "45,3");
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, std::nan(""), false, true, "."), "???");
    EXPECT_EQ(FormatValueText(UNIT_HPA, HUGE_VAL, false, true, "."), "???");
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, 1e300, false, true, "."), "???");  // beyond single precision
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, -1e300, false, true, "."), "???");
    // Without the unit the same magnitudes are written out in full: 1e300 gives 301 digits plus
    // ".00" (304 characters), and -1.7e308 gives a sign, 309 digits and ",0" (312 characters).
    EXPECT_EQ(FormatValueText(UNIT_CELSIUS, 1e300, true, false, ".").size(), 304u);  // 301 digits and ".00"
    EXPECT_EQ(FormatValueText(UNIT_HPA, -1.7e308, false, false, ",").size(), 312u);  // sign, 309 digits, ",0"
}

// The text equals what printf writes in the C locale, for any value.
TEST(ValueText, MatchesPrintfInTheCLocale) {
    // A fixed seed makes the 20000 values in [-2000, 2000] the same on every run.
    std::mt19937_64 random(20240318);
    std::uniform_real_distribution<double> spread(-2000.0, 2000.0);
    for (int i = 0; i < 20000; ++i) {
        const double v = spread(random);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.1f hPa", v);
        ASSERT_EQ(FormatValueText(UNIT_HPA, v, false, true, "."), expected) << v;
        std::snprintf(expected, sizeof expected, "%.2f °C", v);
        ASSERT_EQ(FormatValueText(UNIT_CELSIUS, v, true, true, "."), expected) << v;
        // One-decimal Celsius is checked against %.1f of the float returned by CutToTenths, not of
        // the raw value.
        std::snprintf(expected, sizeof expected, "%.1f °C", static_cast<double>(CutToTenths(v)));
        ASSERT_EQ(FormatValueText(UNIT_CELSIUS, v, false, true, "."), expected) << v;
        std::snprintf(expected, sizeof expected, "%.0f ppm", v);
        ASSERT_EQ(FormatValueText(UNIT_PPM, v, false, true, "."), expected) << v;
    }
}

// Over random values in [-100, 100], the cut value is never larger in magnitude than the input and
// differs from it by less than a tenth. The 1e-5 slack allows for the float result.
TEST(ValueText, CutToTenthsNeverRoundsAwayFromZero) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-100.0, 100.0);
    for (int i = 0; i < 20000; ++i) {
        const double v = spread(random);
        const double cut = CutToTenths(v);
        ASSERT_LE(std::fabs(cut), std::fabs(v) + 1e-5) << v;
        ASSERT_LT(std::fabs(v - cut), 0.1 + 1e-5) << v;
    }
    // The cut of -0.05 is positive zero, which is what keeps "-0.0" out of the text.
    EXPECT_FALSE(std::signbit(CutToTenths(-0.05)));
    EXPECT_FLOAT_EQ(CutToTenths(-3.47), -3.4f);
}

}  // namespace
}  // namespace koral
