// Size and move bookkeeping of the main window.
#include <gtest/gtest.h>

#include "display/WindowPlacement.h"

namespace koral {
namespace {

constexpr Rect kRestoredRect{50, 60, 850, 660};

TEST(WindowPlacement, NothingCountsWhileTheWindowIsPlacedAtStartUp) {
    CWindowPlacement w;
    EXPECT_TRUE(w.IsInitializing());
    EXPECT_FALSE(w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect));
    w.OnMove(kRestoredRect, SizeEventType::Restored);
    EXPECT_EQ(w.m_windowRect, kDefaultWindowRect);
    // The size itself is remembered for the first display update.
    EXPECT_EQ(w.RememberedSize(), (Size{600, 400}));
}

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
    EXPECT_TRUE(w.OnSize(SizeEventType::Maximized, {1920, 1040}, Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(w.m_windowRect, kRestoredRect);  // the rectangle to return to stays
    EXPECT_EQ(w.RememberedType(), SizeEventType::Maximized);
    EXPECT_EQ(w.RememberedSize(), (Size{1920, 1040}));
    w.OnMove(Rect{0, 0, 1920, 1080}, SizeEventType::Maximized);
    EXPECT_EQ(w.m_windowRect, kRestoredRect);

    EXPECT_TRUE(w.OnSize(SizeEventType::Restored, {600, 400}, kRestoredRect));
    EXPECT_EQ(w.RememberedType(), SizeEventType::Restored);
    EXPECT_EQ(w.RememberedSize(), (Size{600, 400}));
}

TEST(WindowPlacement, MinimisedWindowIsNeitherLaidOutNorRemembered) {
    CWindowPlacement w;
    w.FinishInitializing();
    w.OnSize(SizeEventType::Maximized, {1920, 1040}, Rect{0, 0, 1920, 1080});
    EXPECT_FALSE(w.OnSize(SizeEventType::Minimized, {0, 0}, Rect{-32000, -32000, -31840, -31970}));
    EXPECT_FALSE(w.IsMaximized());
    w.OnMove(Rect{-32000, -32000, -31840, -31970}, SizeEventType::Minimized);
    EXPECT_EQ(w.m_windowRect, kDefaultWindowRect);
}

TEST(WindowPlacement, MoveOfARestoredWindowIsKept) {
    CWindowPlacement w;
    w.FinishInitializing();
    w.OnMove(Rect{300, 200, 900, 600}, SizeEventType::Restored);
    EXPECT_EQ(w.m_windowRect, (Rect{300, 200, 900, 600}));
}

}  // namespace
}  // namespace koral
