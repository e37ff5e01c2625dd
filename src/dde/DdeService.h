// What the main window does with the data interface server: stop and start it
// when the display decides to, follow a new panel serial number, post the
// advises after every display update, and report a failure once per run.
#pragma once

#include <memory>

#include "dde/DDE.h"

namespace koral {

class CDdeService {
public:
    // Serves through a layer owned elsewhere (tests keep it to play the client).
    explicit CDdeService(IDdeml& ddeml) : m_dde(ddeml) {}
    // Serves through its own layer.
    explicit CDdeService(std::unique_ptr<IDdeml> ddeml) : m_ownLayer(std::move(ddeml)), m_dde(*m_ownLayer) {}

    CDDE& Server() { return m_dde; }
    const CDDE& Server() const { return m_dde; }

    void Stop();
    // Registers under `serial`; false when the registration failed.
    bool Start(int serial);
    // After every display update: a panel swapped while the service runs
    // gets its own topic names, then the advise loops receive the values.
    // False when registering again failed.
    bool AllChanged(int panelSerial);
    // True the first time only: a failure is reported once per run, not at
    // every re-registration (without a session bus every one fails).
    bool TakeFailureReport();

    bool IsStarted() const { return m_started; }
    int Serial() const { return m_serial; }

private:
    std::unique_ptr<IDdeml> m_ownLayer;  // before the server, which uses it to the end
    CDDE m_dde;
    bool m_started = false;  // Start was called since the last Stop
    int m_serial = 0;
    bool m_failureReported = false;
};

}  // namespace koral
