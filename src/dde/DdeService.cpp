#include "dde/DdeService.h"

namespace koral {

void CDdeService::Stop() {
    m_dde.Unregister();
    m_started = false;
}

bool CDdeService::Start(int serial) {
    m_started = true;
    m_serial = serial;
    return m_dde.Register(serial);
}

bool CDdeService::AllChanged(int panelSerial) {
    bool ok = true;
    if (m_started && panelSerial != m_serial) {
        m_dde.Unregister();
        m_serial = panelSerial;
        if (panelSerial > 0) {
            ok = m_dde.Register(panelSerial);
        } else {
            m_started = false;
        }
    }
    m_dde.PostAdviseAll();
    return ok;
}

bool CDdeService::TakeFailureReport() {
    if (m_failureReported) return false;
    m_failureReported = true;
    return true;
}

}  // namespace koral
