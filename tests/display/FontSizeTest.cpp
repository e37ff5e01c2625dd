// The size a value row paints with: the font record's height rule and the
// shrinking of a text that does not fit its row.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "display/DisplayTypes.h"

namespace koral {
namespace {

TEST(FontHeight, PositiveIsTheCellNegativeTheEmZeroTheDefault) {
    struct Case {
        int lfHeight;
        double cellPerEm;
        int expectedEm;
    };
    const Case cases[] = {
        {60, 1.164, 51},   // a cell of 60 px in a face whose cell is 1.164 em
        {60, 1.0, 60},     // cell equal to the em
        {-60, 1.164, 60},  // negative: the em itself
        {0, 1.164, 16},    // the default em
        {1, 1.5, 1},       // never below one pixel
        {60, 0.0, 60},     // no metrics: the height as it stands
        {INT_MIN, 1.2, kMaxEmPixels},
        {INT_MAX, 1.2, kMaxEmPixels},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EmPixelsOf(c.lfHeight, c.cellPerEm, 16), c.expectedEm) << c.lfHeight << " at " << c.cellPerEm;
    }
}

TEST(FontHeight, TheLargestSizeThatFitsIsFoundWithoutTryingLargerOnes) {
    std::vector<int> tried;
    const auto fitsUpTo = [&tried](int limit) {
        return [&tried, limit](int size) {
            tried.push_back(size);
            return size <= limit;
        };
    };
    EXPECT_EQ(LargestFittingSize(60, fitsUpTo(100)), 60) << "a text that fits keeps the chosen size";
    EXPECT_EQ(tried, std::vector<int>{60});
    for (int limit : {1, 2, 37, 59}) EXPECT_EQ(LargestFittingSize(60, fitsUpTo(limit)), limit);
    tried.clear();
    EXPECT_EQ(LargestFittingSize(60, fitsUpTo(0)), 1) << "nothing fits: the smallest size";
    for (int size : tried) EXPECT_LE(size, 60);
    EXPECT_EQ(LargestFittingSize(0, fitsUpTo(0)), 1);
}

}  // namespace
}  // namespace koral
