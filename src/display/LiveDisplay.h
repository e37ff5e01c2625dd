// The rules of the main window's live display without the window: the display
// update after each measurement cycle, the settle period, the status line and
// clock field, the version-dependent commands and the DDE restart decision.
// The main window owns one, gives it the panel state and a host (itself), and
// paints its rows from the six CValueRow objects held here.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "display/ProbeConfiguration.h"
#include "display/Quantity.h"
#include "display/RowLayout.h"
#include "display/ValueRow.h"
#include "protocol/KoralDecoder.h"
#include "protocol/SystemTime.h"
#include "resources/StringTable.h"
#include "resources/TimerIds.h"

namespace koral {

// The settle timer: after the link comes up, and after a change of the probes,
// the rows stay at "???" for 12 s while the panel's settings are read.
inline constexpr int kSettlePeriodMs = 12000;
// "Rejestracja do pliku": grey during the settle period.
inline constexpr int kRecordingCommand = 32773;

// What the display needs from the main window.
class ILiveDisplayHost {
public:
    virtual ~ILiveDisplayHost() = default;

    // Settle timer 1067, one shot of 12000 ms.
    virtual void StartSettleTimer() = 0;
    virtual void StopSettleTimer() = 0;
    virtual void EnableCommand(int command, bool enabled) = 0;
    virtual void ShowRow(Quantity row, bool shown) = 0;
    // Send the window a size event with its remembered size and type; the
    // window lays the rows out for CurrentArrangement().
    virtual void RearrangeRows() = 0;
    // The row changed what it shows: redraw it at once. Its blink timer (1052,
    // 500 ms) must run exactly while the row IsBlinking().
    virtual void RowChanged(Quantity row) = 0;
    // The status line changed: show it and move the focus to the temperature 1 row.
    virtual void SetStatusField(const std::string& text) = 0;
    virtual void SetClockField(const std::string& text) = 0;
    // False until the window exists; the status is not rebuilt before.
    virtual bool HasWindow() const = 0;
    // The recording interval in seconds while the recording timer runs.
    virtual std::optional<int> RunningRecordingInterval() const = 0;
    // The present local date (the status line's calibration reminder).
    virtual SystemTime LocalTime() const = 0;

    // DDE service of the rows, under the panel serial number.
    virtual void StopDdeService() = 0;
    virtual bool StartDdeService(int panelSerial) = 0;
    // String 121 with the stop icon.
    virtual void ReportDdeFailure() = 0;
    virtual void NotifyDdeAllChanged() = 0;

    // End of the settle period: reopen the recording files that are
    // switched on but not open.
    virtual void ReopenRecordingFiles() = 0;
};

class CLiveDisplay {
public:
    CLiveDisplay(const CKoralDecoder& panel, ILiveDisplayHost& host);

    // Start-up: unit kinds and captions of the six rows in `language`.
    void ConfigureRows(UiLanguage language);
    // The language of the status texts.
    void SetLanguage(UiLanguage language) { m_language = language; }
    // The locale's decimal separator for the value texts.
    void SetDecimalPoint(std::string decimalPoint) { m_decimalPoint = std::move(decimalPoint); }

    // The display update after every measurement cycle (linkUp = the
    // measurement is valid), and with false when the link is lost, at
    // start-up and after a port change.
    void UpdateDisplay(bool linkUp);
    // Menu enabling, status line and clock field.
    void UpdateStatus();

    // (Re)starts the settle period: also used by the external devices write.
    void StartSettlePeriod();
    // Settle timer 1067 expired.
    void OnSettleTimer();
    // The port was changed: the settle period ends and the display shows the
    // link as down.
    void EnterNotConnected();

    // The arrangement the rows get now (for every size event).
    Arrangement CurrentArrangement() const;

    CValueRow& Row(Quantity q) { return m_rows[static_cast<std::size_t>(IndexOf(q))]; }
    const CValueRow& Row(Quantity q) const { return m_rows[static_cast<std::size_t>(IndexOf(q))]; }
    std::string RowText(Quantity q) const { return Row(q).ValueAreaText(m_decimalPoint); }
    const std::string& DecimalPoint() const { return m_decimalPoint; }

    bool LinkUp() const { return m_linkUp; }
    bool SettleRunning() const { return m_settleTimer != 0; }
    // Live values: the link is up and the settle period is over.
    bool ValuesLive() const { return m_linkUp && !SettleRunning(); }
    int LayoutMask() const { return m_layoutMask; }
    const std::string& StatusText() const { return m_statusText; }
    const std::string& ClockText() const { return m_clockText; }

private:
    void SetRowValue(Quantity q, bool blink, double value);
    void SetRowNoValue(Quantity q);
    void Changed(Quantity q, bool redraw);
    void UpdateRows(const ProbeAvailability& available);
    void UpdateDde(bool arrangementChanged);

    const CKoralDecoder& m_panel;
    ILiveDisplayHost& m_host;
    std::array<CValueRow, kQuantityCount> m_rows;
    UiLanguage m_language = UiLanguage::Polish;
    std::string m_decimalPoint = ".";

    bool m_linkUp = false;
    int m_settleTimer = 0;  // kSettleTimerId while it runs
    int m_settleSeen = 0;   // m_settleTimer at the last DDE restart decision
    int m_layoutMask = -1;  // probe configuration of the last arrangement
    int m_menuVersion = -1;
    // What the probes delivered when the rows were last arranged; size
    // events between two updates arrange the rows the same way.
    ProbeAvailability m_layoutAvailability;
    std::string m_statusText;
    std::string m_clockText;
};

}  // namespace koral
