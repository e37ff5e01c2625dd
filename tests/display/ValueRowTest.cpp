// The state of one value row: value, "???", fine resolution and blinking.
#include <gtest/gtest.h>

#include "display/ValueRow.h"

namespace koral {
namespace {

// Every fixture row starts with the Celsius unit, and Shown renders its value area with "." as the
// decimal point.
class ValueRowTest : public testing::Test {
protected:
    ValueRowTest() { row.SetUnit(UNIT_CELSIUS); }
    std::string Shown() const { return row.ValueAreaText("."); }
    CValueRow row;
};

TEST_F(ValueRowTest, FreshRowShowsCaptionAndNoValue) {
    CValueRow fresh;
    fresh.SetCaption("Temperatura 1");
    EXPECT_EQ(fresh.Caption(), "Temperatura 1");
    EXPECT_EQ(fresh.ValueAreaText("."), "???");
    EXPECT_FALSE(fresh.IsValueShown());
    EXPECT_FALSE(fresh.IsBlinking());
    EXPECT_FALSE(fresh.IsFine());
    EXPECT_EQ(fresh.GetUnit(), UNIT_NONE);
    EXPECT_EQ(fresh.m_textColor, MakeRgb(0, 64, 128));
    EXPECT_EQ(fresh.m_backColor, MakeRgb(202, 228, 255));
    EXPECT_EQ(fresh.ValueFont().lfFaceName, "Arial");
    EXPECT_EQ(fresh.ValueFont().lfHeight, 60);
}

TEST_F(ValueRowTest, SameValueDoesNotRedrawUnlessTheRowShowedNoValue) {
    EXPECT_TRUE(row.SetValue(19.99));
    EXPECT_EQ(Shown(), "19.9 °C");
    EXPECT_FALSE(row.SetValue(19.99));
    EXPECT_TRUE(row.SetValue(20.5));
    EXPECT_TRUE(row.SetNoValue());
    EXPECT_TRUE(row.SetNoValue());  // always
    EXPECT_EQ(Shown(), "???");
    EXPECT_DOUBLE_EQ(row.GetShownValue(), 20.5);  // the value stays for the readers
    EXPECT_TRUE(row.SetValue(20.5));
    EXPECT_EQ(Shown(), "20.5 °C");
    EXPECT_TRUE(row.IsValueShown());
}

// SetFine and SetUnit return true only when the setting actually changes. Fine switches Celsius to
// two decimals (19.99). Switching to percent rounds the same stored 19.99 to "20.0 %".
TEST_F(ValueRowTest, FineAndUnitRedrawOnlyOnChange) {
    row.SetValue(19.99);
    EXPECT_FALSE(row.SetFine(false));
    EXPECT_TRUE(row.SetFine(true));
    EXPECT_EQ(Shown(), "19.99 °C");
    EXPECT_TRUE(row.IsFine());
    EXPECT_FALSE(row.SetFine(true));
    EXPECT_FALSE(row.SetUnit(UNIT_CELSIUS));
    EXPECT_TRUE(row.SetUnit(UNIT_PERCENT));
    EXPECT_EQ(Shown(), "20.0 %");
    EXPECT_EQ(row.GetUnit(), 7);
}

// Each timer expiry flips the phase and returns true. The hidden phase shows an empty value area.
// Calling SetBlink(true) while already blinking neither resets nor advances the phase.
TEST_F(ValueRowTest, BlinkingNoValueAlternatesWithAnEmptyValueArea) {
    row.SetNoValue();
    EXPECT_FALSE(row.SetBlink(true));  // starts the timer, nothing to redraw yet
    EXPECT_TRUE(row.IsBlinking());
    EXPECT_EQ(Shown(), "???");
    EXPECT_TRUE(row.OnBlinkTimer());
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(row.IsBlinkHidden());
    EXPECT_TRUE(row.OnBlinkTimer());
    EXPECT_EQ(Shown(), "???");
    EXPECT_FALSE(row.SetBlink(true));  // already blinking: the phase goes on
    EXPECT_TRUE(row.OnBlinkTimer());
    EXPECT_EQ(Shown(), "");
}

// Stopping in the hidden phase returns true because the value must reappear. Once stopped, a stop
// in the shown phase returns false, and a timer expiry returns false and leaves the value visible.
TEST_F(ValueRowTest, StoppingTheBlinkInTheHiddenPhaseShowsTheValueAtOnce) {
    row.SetValue(21.0);
    row.SetBlink(true);
    row.OnBlinkTimer();
    ASSERT_EQ(Shown(), "");
    EXPECT_TRUE(row.SetBlink(false));
    EXPECT_EQ(Shown(), "21.0 °C");
    EXPECT_FALSE(row.IsBlinking());
    // Stopping while shown needs no redraw; a late timer expiry hides nothing.
    EXPECT_FALSE(row.SetBlink(false));
    EXPECT_FALSE(row.OnBlinkTimer());
    EXPECT_EQ(Shown(), "21.0 °C");
}

// Unlike the other setters, SetValueFont reports a redraw even when the font equals the current
// one.
TEST_F(ValueRowTest, ValueFontAlwaysRedraws) {
    LogFont big;
    big.lfHeight = 120;
    big.lfFaceName = "DejaVu Sans";
    EXPECT_TRUE(row.SetValueFont(big));
    EXPECT_TRUE(row.SetValueFont(big));
    EXPECT_EQ(row.ValueFont(), big);
}

}  // namespace
}  // namespace koral
