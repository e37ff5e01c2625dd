/*
 * Chooses a usable opening rectangle for the main window and tracks its size and move events.
 * UsableWindowRect repairs a stored rectangle against the screens' available areas.
 * CWindowPlacement keeps the restored and maximised client sizes and the restored window
 * rectangle, and it takes the rectangle only after FinishInitializing.
 */
#include "display/WindowPlacement.h"

#include <algorithm>

namespace koral {

namespace {

bool ShowsEnough(const Rect& window, const Rect& screen) {
    // These are the overlap of the two rectangles, and they are negative when the rectangles do
    // not meet; a window smaller than kMinVisiblePart must be shown whole in that direction.
    const int width = std::min(window.right, screen.right) - std::max(window.left, screen.left);
    const int height = std::min(window.bottom, screen.bottom) - std::max(window.top, screen.top);
    return width >= std::min(kMinVisiblePart.cx, window.Width()) &&
           height >= std::min(kMinVisiblePart.cy, window.Height());
}

}  // namespace

Rect UsableWindowRect(Rect r, const std::vector<Rect>& screens) {
    // Being too narrow or too short resets both sizes to the default 600 by 400 and keeps the
    // top-left corner.
    if (r.Width() < kMinWindowSize.cx || r.Height() < kMinWindowSize.cy) {
        r.right = r.left + kDefaultWindowRect.Width();
        r.bottom = r.top + kDefaultWindowRect.Height();
    }
    if (screens.empty() ||
        std::any_of(screens.begin(), screens.end(), [&](const Rect& s) { return ShowsEnough(r, s); })) {
        return r;
    }
    const Rect& screen = screens.front();
    // The size is capped by the first screen but not below the minimum: an 800-wide window on a
    // 200-wide screen gets 240.
    const int width = std::min(r.Width(), std::max(screen.Width(), kMinWindowSize.cx));
    const int height = std::min(r.Height(), std::max(screen.Height(), kMinWindowSize.cy));
    // The default offset from the screen's corner where it leaves room, else the corner.
    const int left = screen.left + std::clamp(kDefaultWindowRect.left, 0, std::max(screen.Width() - width, 0));
    const int top = screen.top + std::clamp(kDefaultWindowRect.top, 0, std::max(screen.Height() - height, 0));
    return Rect{left, top, left + width, top + height};
}

bool CWindowPlacement::OnSize(SizeEventType type, Size client, const Rect& windowRect) {
    switch (type) {
        case SizeEventType::Restored:
            m_normalSize = client;
            m_maximized = false;
            break;
        case SizeEventType::Maximized:
            m_maximizedSize = client;
            m_maximized = true;
            break;
        case SizeEventType::Minimized: m_maximized = false; break;
    }
    // Sizes are recorded even during start-up, so RememberedSize is already right once start-up
    // ends.
    if (m_initializing) return false;
    if (type == SizeEventType::Restored) m_windowRect = windowRect;
    return type != SizeEventType::Minimized;
}

void CWindowPlacement::OnMove(const Rect& windowRect, SizeEventType state) {
    if (m_initializing || state != SizeEventType::Restored) return;
    m_windowRect = windowRect;
}

}  // namespace koral
