#include "display/WindowPlacement.h"

namespace koral {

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
        case SizeEventType::Minimized:
            m_maximized = false;
            break;
    }
    if (m_initializing) return false;
    if (type == SizeEventType::Restored) m_windowRect = windowRect;
    return type != SizeEventType::Minimized;
}

void CWindowPlacement::OnMove(const Rect& windowRect, SizeEventType state) {
    if (m_initializing || state != SizeEventType::Restored) return;
    m_windowRect = windowRect;
}

}  // namespace koral
