// The main window's bookkeeping of its size and position: the restored and
// maximised client sizes, whether it is maximised, and the restored window
// rectangle that is saved at exit.
#pragma once

#include <vector>

#include "display/DisplayTypes.h"

namespace koral {

enum class SizeEventType { Restored, Maximized, Minimized };

// Window rectangle used until the configuration says otherwise.
inline constexpr Rect kDefaultWindowRect{100, 100, 700, 500};

// The smallest window the rows can be read in.
inline constexpr Size kMinWindowSize{240, 180};
// How much of the window a screen must show for the user to reach it.
inline constexpr Size kMinVisiblePart{100, 40};

// The rectangle the window opens with, from the stored one: a rectangle
// smaller than kMinWindowSize gets the default size at its place, and one of
// which no screen shows kMinVisiblePart moves onto the first screen. A
// usable rectangle comes back as it is. `screens` are the screens' available
// areas; with none the rectangle is only given a usable size.
Rect UsableWindowRect(Rect stored, const std::vector<Rect>& screens);

class CWindowPlacement {
public:
    // A size event. Returns true when the rows must be laid out for `client`.
    // Nothing is laid out while the window is being placed at start-up, nor
    // for a minimised window (its client area is empty).
    bool OnSize(SizeEventType type, Size client, const Rect& windowRect);
    // A move event; `state` is the window's present state. The rectangle
    // counts only for a restored window: a maximised window keeps the
    // rectangle it will return to, and a minimised one has no useful place.
    void OnMove(const Rect& windowRect, SizeEventType state);

    // Start-up has placed the window: from now on size and move events count.
    void FinishInitializing() { m_initializing = false; }
    bool IsInitializing() const { return m_initializing; }

    // The size event the display update sends to rearrange the rows: the
    // maximised size when the last event was a maximise, else the normal one.
    SizeEventType RememberedType() const { return m_maximized ? SizeEventType::Maximized : SizeEventType::Restored; }
    Size RememberedSize() const { return m_maximized ? m_maximizedSize : m_normalSize; }

    bool IsMaximized() const { return m_maximized; }

    // Loaded from and saved to the configuration.
    Rect m_windowRect = kDefaultWindowRect;

private:
    Size m_normalSize;
    Size m_maximizedSize;
    bool m_maximized = false;
    bool m_initializing = true;
};

}  // namespace koral
