// The arrangement of the rows for each combination of probes and barometer,
// and the rectangles of the layout rules.
#include <gtest/gtest.h>

#include <map>

#include "PanelSetups.h"
#include "display/RowLayout.h"

namespace koral {
namespace {

using test::Apply;
using test::ProbeSetup;
using Q = Quantity;

// Sets each listed bool member of a default-constructed ProbeSetup to true and leaves every other
// member as constructed; an empty list gives the plain default setup, used below for "nothing at
// all".
ProbeSetup With(std::initializer_list<bool ProbeSetup::*> flags) {
    ProbeSetup s;
    for (auto flag : flags) s.*flag = true;
    return s;
}

// Each case turns a probe setup into availability through a decoder and checks which arrangement
// is chosen for it. A lost link gives Full whatever the probes. Note the two empty-looking cases:
// no probe at all gives Temp1Humidity, while an Aster lacking temperature 1 with no barometer
// gives Unchanged.
TEST(Arrangement, PerProbeAndBarometerCombination) {
    struct Case {
        const char* name;
        ProbeSetup setup;
        bool linkUp;
        Arrangement expected;
    };
    using S = ProbeSetup;
    const Case cases[] = {
        {"link down", With({&S::borea, &S::boreaTemp1}), false, Arrangement::Full},
        {"Aster + barometer", With({&S::aster, &S::barometer}), true, Arrangement::Full},
        {"Borea T1+RH + barometer", With({&S::borea, &S::boreaTemp1, &S::boreaHumidity, &S::barometer}), true,
         Arrangement::Full},
        {"Borea T1+T2 + barometer", With({&S::borea, &S::boreaTemp1, &S::boreaTemp2, &S::barometer}), true,
         Arrangement::Temp1Temp2Pressure},
        {"Borea T1 + barometer", With({&S::borea, &S::boreaTemp1, &S::barometer}), true, Arrangement::Temp1Pressure},
        {"Aster without RH + barometer", With({&S::aster, &S::asterNoRh, &S::barometer}), true,
         Arrangement::Temp1Pressure},
        {"Aster, no barometer", With({&S::aster}), true, Arrangement::Temp1Humidity},
        {"Borea T1+T2, no barometer", With({&S::borea, &S::boreaTemp1, &S::boreaTemp2}), true, Arrangement::Temp1Temp2},
        {"Borea T1, no barometer", With({&S::borea, &S::boreaTemp1}), true, Arrangement::Temp1Alone},
        {"barometer only", With({&S::barometer}), true, Arrangement::PressureAlone},
        {"Aster without T1 + barometer", With({&S::aster, &S::asterNoTemp1, &S::barometer}), true,
         Arrangement::PressureAlone},
        {"nothing at all", With({}), true, Arrangement::Temp1Humidity},
        {"Aster without T1, no barometer", With({&S::aster, &S::asterNoTemp1}), true, Arrangement::Unchanged},
        // Humidity with temperature 2 cannot happen (temperature 2 needs a Borea without humidity).
        {"Borea T1+T2+RH + barometer",
         With({&S::borea, &S::boreaTemp1, &S::boreaTemp2, &S::boreaHumidity, &S::barometer}), true, Arrangement::Full},
    };
    // A fresh decoder per case, so nothing set by the previous case's Apply can leak into this
    // one.
    for (const Case& c : cases) {
        CKoralDecoder panel;
        Apply(c.setup, panel);
        EXPECT_EQ(ChooseArrangement(c.linkUp, AvailabilityOf(panel)), c.expected) << c.name;
    }
}

// The same decoder is reused across all four Apply calls, so each call must replace the previous
// setup; the final empty setup must bring the mask back to 0. The expected masks are written as
// sums of single bits.
TEST(ProbeMask, BitsAndNothingConnected) {
    CKoralDecoder panel;
    Apply(With({&ProbeSetup::aster, &ProbeSetup::barometer}), panel);
    EXPECT_EQ(ProbeConfigurationMask(panel), 1 | 4 | 16);
    Apply(With({&ProbeSetup::borea, &ProbeSetup::boreaTemp1, &ProbeSetup::boreaTemp2, &ProbeSetup::hiRes}), panel);
    EXPECT_EQ(ProbeConfigurationMask(panel), 1 | 2 | 8);
    Apply(With({&ProbeSetup::aster, &ProbeSetup::asterNoTemp1, &ProbeSetup::asterNoRh}), panel);
    EXPECT_EQ(ProbeConfigurationMask(panel), 1 | 4 | 32 | 64);
    Apply(With({}), panel);
    EXPECT_EQ(ProbeConfigurationMask(panel), 0);
    // NothingConnected takes a raw mask: 0 and a mask holding only 8 count as nothing connected,
    // while 16 alone does not.
    EXPECT_TRUE(NothingConnected(0));
    EXPECT_TRUE(NothingConnected(8));
    EXPECT_FALSE(NothingConnected(16));
}

// Client 600 x 400, status field 20 high, frame 3: L = 25, A = 372.
constexpr Size kClient{600, 400};
// Worked from the expectations below: L = frame + status height + 2 = 3 + 20 + 2 = 25, and A = 400
// - 25 - 3 = 372. Row i of n ends at L + i*A/n, and the next row starts one frame below that edge.
constexpr int kStatusHeight = 20;
constexpr int kFrame = 3;

// Collects a rectangle for each quantity that has a row. Quantities without one are left out, so
// comparing the maps also fails on any unexpected extra row.
std::map<Q, Rect> Placed(const MainWindowLayout& layout) {
    std::map<Q, Rect> placed;
    for (Q q : kAllQuantities) {
        if (layout.RowOf(q)) placed[q] = *layout.RowOf(q);
    }
    return placed;
}

TEST(Layout, FieldsAcrossTheTop) {
    const MainWindowLayout layout = ComputeLayout(kClient, kStatusHeight, kFrame, Arrangement::Full);
    // The status field runs from the frame to one frame above the clock; both are kStatusHeight
    // high, from 3 to 23.
    EXPECT_EQ(layout.status, (Rect{3, 3, 477, 23}));
    EXPECT_EQ(layout.clock, (Rect{480, 3, 597, 23}));

    // A wider date and time text widens the clock field at the status field's cost.
    const MainWindowLayout wide = ComputeLayout(kClient, kStatusHeight, kFrame, Arrangement::Full, 160);
    // The edges fit clock.left = cx - width: 600 - 160 = 440, and the status field then ends one
    // frame earlier at 437. The default edge 480 corresponds to a width of 120.
    EXPECT_EQ(wide.status, (Rect{3, 3, 437, 23}));
    EXPECT_EQ(wide.clock, (Rect{440, 3, 597, 23}));
    // A width of 50 is below the default, so the clock keeps its default rectangle.
    EXPECT_EQ(ComputeLayout(kClient, kStatusHeight, kFrame, Arrangement::Full, 50).clock, layout.clock)
        << "never narrower than the default";
}

TEST(Layout, RectanglesOfEachArrangement) {
    // Left column rows end at 600/2 = 300; the right column starts one frame further at 303. Three
    // rows end at 25 + 124 = 149, 25 + 248 = 273 and 25 + 372 = 397; two rows split at 25 + 186 =
    // 211.
    const Rect leftOf3[] = {{3, 28, 300, 149}, {3, 152, 300, 273}, {3, 276, 300, 397}};
    const Rect rightOf2[] = {{303, 28, 597, 211}, {303, 214, 597, 397}};
    const Rect leftOf2[] = {{3, 28, 300, 211}, {3, 214, 300, 397}};
    const Rect fullOf3[] = {{3, 28, 597, 149}, {3, 152, 597, 273}, {3, 276, 597, 397}};
    const Rect fullOf2[] = {{3, 28, 597, 211}, {3, 214, 597, 397}};
    const Rect fullOf1{3, 28, 597, 397};
    struct Case {
        Arrangement arrangement;
        std::map<Q, Rect> rows;
    };
    // The right-column rows (DewPoint, Vapour) appear only where Humidity is shown; every other
    // arrangement uses full-width rows. Unchanged places no row at all.
    const Case cases[] = {
        {Arrangement::Full,
         {{Q::Temp1, leftOf3[0]},
          {Q::Humidity, leftOf3[1]},
          {Q::Pressure, leftOf3[2]},
          {Q::DewPoint, rightOf2[0]},
          {Q::Vapour, rightOf2[1]}}},
        {Arrangement::Temp1Temp2Pressure, {{Q::Temp1, fullOf3[0]}, {Q::Temp2, fullOf3[1]}, {Q::Pressure, fullOf3[2]}}},
        {Arrangement::Temp1Pressure, {{Q::Temp1, fullOf2[0]}, {Q::Pressure, fullOf2[1]}}},
        {Arrangement::Temp1Humidity,
         {{Q::Temp1, leftOf2[0]}, {Q::Humidity, leftOf2[1]}, {Q::DewPoint, rightOf2[0]}, {Q::Vapour, rightOf2[1]}}},
        {Arrangement::Temp1Temp2, {{Q::Temp1, fullOf2[0]}, {Q::Temp2, fullOf2[1]}}},
        {Arrangement::Temp1Alone, {{Q::Temp1, fullOf1}}},
        {Arrangement::PressureAlone, {{Q::Pressure, fullOf1}}},
        {Arrangement::Unchanged, {}},
    };
    for (const Case& c : cases) {
        // The arrangement is printed as its integer value so a failing case can be identified.
        EXPECT_EQ(Placed(ComputeLayout(kClient, kStatusHeight, kFrame, c.arrangement)), c.rows)
            << static_cast<int>(c.arrangement);
    }
}

TEST(Layout, DivisionsTruncateAndTheFrameIsLimited) {
    // cy = 403: A = 375, A/3 = 125, 2A/3 = 250.
    MainWindowLayout layout = ComputeLayout({600, 403}, kStatusHeight, kFrame, Arrangement::Temp1Temp2Pressure);
    EXPECT_EQ(*layout.RowOf(Q::Temp1), (Rect{3, 28, 597, 150}));
    EXPECT_EQ(*layout.RowOf(Q::Temp2), (Rect{3, 153, 597, 275}));
    EXPECT_EQ(*layout.RowOf(Q::Pressure), (Rect{3, 278, 597, 400}));
    // cy = 402: A = 374, 2A/3 = 249 (not 2 x 124).
    layout = ComputeLayout({600, 402}, kStatusHeight, kFrame, Arrangement::Temp1Temp2Pressure);
    // 2A/3 is computed as (2*374)/3 = 249, not as 2*(374/3) = 248, so the last-but-one edge is 25
    // + 249 = 274.
    EXPECT_EQ(layout.RowOf(Q::Temp2)->bottom, 25 + 249);
    // Frame widths outside 2..20 are limited.
    layout = ComputeLayout(kClient, kStatusHeight, 0, Arrangement::Temp1Alone);
    // A frame of 0 is raised to 2: L = 2 + 20 + 2 = 24, rows start at 26 and end at 400 - 2 = 398.
    EXPECT_EQ(layout.status.left, 2);
    EXPECT_EQ(*layout.RowOf(Q::Temp1), (Rect{2, 26, 598, 398}));
    layout = ComputeLayout(kClient, kStatusHeight, 50, Arrangement::Temp1Alone);
    // A frame of 50 is lowered to 20: the status field ends at 480 - 20 = 460, L = 20 + 20 + 2 =
    // 42, so the row starts at 62 and ends at 400 - 20 = 380.
    EXPECT_EQ(layout.status, (Rect{20, 20, 460, 40}));
    EXPECT_EQ(*layout.RowOf(Q::Temp1), (Rect{20, 62, 580, 380}));
    // The right column of an odd width starts at cx/2 + b.
    layout = ComputeLayout({601, 400}, kStatusHeight, kFrame, Arrangement::Full);
    // 601/2 truncates to 300, so the left column ends at 300 and the right column starts at 300 +
    // 3.
    EXPECT_EQ(layout.RowOf(Q::Temp1)->right, 300);
    EXPECT_EQ(layout.RowOf(Q::DewPoint)->left, 303);
}

TEST(Layout, TooSmallWindowGivesEmptyRectanglesNotNegativeOnes) {
    // Each of these clients is too small to hold the status field plus frames in at least one
    // direction; the layout must clamp edges instead of producing negative widths or heights.
    for (Size client : {Size{0, 0}, Size{50, 30}, Size{130, 10}}) {
        const MainWindowLayout layout = ComputeLayout(client, kStatusHeight, kFrame, Arrangement::Full);
        EXPECT_GE(layout.status.Width(), 0);
        EXPECT_GE(layout.clock.Width(), 0);
        for (Q q : kAllQuantities) {
            // Rows absent from the arrangement have nothing to check.
            if (!layout.RowOf(q)) continue;
            EXPECT_GE(layout.RowOf(q)->Width(), 0);
            EXPECT_GE(layout.RowOf(q)->Height(), 0);
        }
    }
}

}  // namespace
}  // namespace koral
