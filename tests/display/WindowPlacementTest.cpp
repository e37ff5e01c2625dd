// Size and move bookkeeping of the main window.
#include <gtest/gtest.h>

#include "display/WindowPlacement.h"

namespace koral {
namespace {

// Used as the restored window's outer rectangle throughout.
constexpr Rect kRestoredRect{50, 60, 850, 660};

// Before FinishInitializing, OnSize returns false (no layout) and OnMove leaves m_windowRect at
// kDefaultWindowRect, yet the client size is still stored.
TEST(WindowPlacement, NothingCountsWhileTheWindowIsPlacedAtStartUp) {
    CWindowPlacement w;
    EXPECT_TRUE(w.IsInitializing());
    EXPECT_FALSE(w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect));
    w.OnMove(kRestoredRect, SizeEventType::Restored);
    EXPECT_EQ(w.m_windowRect, kDefaultWindowRect);
    // The size itself is remembered for the first display update.
    EXPECT_EQ(w.RememberedSize(), (Size{600, 400}));
}

// After initialization, a restored size returns true and stores the outer rectangle, the event
// type and the client size.
TEST(WindowPlacement, RestoredSizeLaysOutAndKeepsTheRectangle) {
    CWindowPlacement w;
    w.FinishInitializing();
    EXPECT_TRUE(w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect));
    EXPECT_EQ(w.m_windowRect, kRestoredRect);
    EXPECT_EQ(w.RememberedType(), SizeEventType::Restored);
    EXPECT_EQ(w.RememberedSize(), (Size{600, 400}));
}

TEST(WindowPlacement, MaximisedWindowIsRearrangedForTheMaximisedSize) {
    CWindowPlacement w;
    w.FinishInitializing();
    w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect);
    // Maximising stores the new type and client size but keeps the restored outer rectangle, and a
    // move while maximised does not overwrite it either.
    EXPECT_TRUE(w.OnSize(SizeEventType::Maximized, {1920, 1040}, Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(w.m_windowRect, kRestoredRect);  // the rectangle to return to stays
    EXPECT_EQ(w.RememberedType(), SizeEventType::Maximized);
    EXPECT_EQ(w.RememberedSize(), (Size{1920, 1040}));
    w.OnMove(Rect{0, 0, 1920, 1080}, SizeEventType::Maximized);
    EXPECT_EQ(w.m_windowRect, kRestoredRect);

    // Restoring brings back the Restored type and the restored client size.
    EXPECT_TRUE(w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect));
    EXPECT_EQ(w.RememberedType(), SizeEventType::Restored);
    EXPECT_EQ(w.RememberedSize(), (Size{600, 400}));
}

TEST(WindowPlacement, MinimisedWindowIsNeitherLaidOutNorRemembered) {
    CWindowPlacement w;
    w.FinishInitializing();
    // Only a maximised OnSize has run, which does not store a rectangle, so m_windowRect stays at
    // the default.
    w.OnSize(SizeEventType::Maximized, {1920, 1040}, Rect{0, 0, 1920, 1080});
    // Minimising returns false, stores nothing usable, and clears the maximised state.
    EXPECT_FALSE(w.OnSize(SizeEventType::Minimized, {0, 0}, Rect{-32000, -32000, -31840, -31970}));
    EXPECT_FALSE(w.IsMaximized());
    w.OnMove(Rect{-32000, -32000, -31840, -31970}, SizeEventType::Minimized);
    EXPECT_EQ(w.m_windowRect, kDefaultWindowRect);
}

TEST(WindowPlacement, MoveOfARestoredWindowIsKept) {
    CWindowPlacement w;
    w.FinishInitializing();
    // A move of a restored window after initialization replaces the stored rectangle.
    w.OnMove(Rect{300, 200, 900, 600}, SizeEventType::Restored);
    EXPECT_EQ(w.m_windowRect, (Rect{300, 200, 900, 600}));
}

}  // namespace
}  // namespace koral

namespace koral {
namespace {

TEST(UsableWindowRect, AStoredRectangleTheUserCannotReachIsBroughtBack) {
    // Two side-by-side screens; the first is 1280 x 1024 at the origin.
    const std::vector<Rect> screens{{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
    struct Case {
        const char* name;
        Rect stored;
        Rect expected;
    };
    // A 10 x 19 rectangle keeps its top-left and gets a 600 x 400 size (40, 50 to 640, 450). An
    // unreachable rectangle moves onto the first screen at (100, 100) with its size. One larger
    // than the first screen is cut to that screen.
    const Case cases[] = {
        {"usable: kept", {100, 100, 700, 500}, {100, 100, 700, 500}},
        {"on the second screen: kept", {2000, 300, 2600, 700}, {2000, 300, 2600, 700}},
        {"partly off a screen but reachable: kept", {-300, -10, 300, 390}, {-300, -10, 300, 390}},
        {"too small: the default size in place", {40, 50, 50, 69}, {40, 50, 640, 450}},
        {"far off every screen: onto the first", {-5000, 40, -4400, 440}, {100, 100, 700, 500}},
        {"tiny and off screen", {-5000, 40, -4990, 59}, {100, 100, 700, 500}},
        {"only a sliver shows: onto the first", {1250, 1050, 1850, 1450}, {100, 100, 700, 500}},
        {"larger than the first screen: cut to it", {-9000, 0, -6000, 2000}, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) EXPECT_EQ(UsableWindowRect(c.stored, screens), c.expected) << c.name;
    // With an empty screen list nothing can be checked for reach, so the tiny rectangle only grows
    // to 600 x 400 where it stands.
    EXPECT_EQ(UsableWindowRect({-5000, 40, -4990, 59}, {}), (Rect{-5000, 40, -4400, 440}))
        << "without screens only the size is made usable";
}

}  // namespace
}  // namespace koral
