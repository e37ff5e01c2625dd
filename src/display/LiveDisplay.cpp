/*
 * Turns each measurement cycle's panel state into row values, row visibility, status and clock
 * texts and DDE restarts, and reaches the window only through the host interface. UpdateDisplay is
 * the entry point: a change of probe mask or link state first reshows the rows and has the host
 * rearrange them, then the status, the row values and the DDE decision follow in that order. The
 * settle timer state is shared: StartSettlePeriod sets it, OnSettleTimer and EnterNotConnected
 * clear it, and while it is set the rows show no value and DDE stays stopped.
 */
#include "display/LiveDisplay.h"

#include "display/StatusLine.h"

namespace koral {

CLiveDisplay::CLiveDisplay(const CKoralDecoder& panel, ILiveDisplayHost& host) : m_panel(panel), m_host(host) {}

void CLiveDisplay::ConfigureRows(UiLanguage language) {
    for (Quantity q : kAllQuantities) {
        CValueRow& row = Row(q);
        row.SetCaption(std::string(TextOf(InfoOf(q).captionStringId, language)));
        // SetUnit's result decides the redraw, so a row whose unit kind did not change is not
        // redrawn.
        Changed(q, row.SetUnit(InfoOf(q).unit));
    }
}

Arrangement CLiveDisplay::CurrentArrangement() const { return ChooseArrangement(m_linkUp, m_layoutAvailability); }

void CLiveDisplay::UpdateDisplay(bool linkUp) {
    const int mask = ProbeConfigurationMask(m_panel);
    const ProbeAvailability available = AvailabilityOf(m_panel);
    // m_layoutMask starts at -1, which no mask equals, so the first update always rearranges.
    const bool rearranged = mask != m_layoutMask || linkUp != m_linkUp;

    if (rearranged) {
        // Only bits 0 to 2 count as a probe change: mask 5 becoming 13 changes only the
        // fine-resolution bit 8, (5 ^ 13) & 7 is 0, and no settle period starts.
        const bool probesChanged = m_layoutMask == -1 || ((mask ^ m_layoutMask) & kProbeBitsMask) != 0;
        // A settle period starts when the link comes up, or when the probes change while it is
        // already up.
        if (linkUp && (probesChanged || !m_linkUp)) StartSettlePeriod();
        m_layoutMask = mask;
        m_linkUp = linkUp;
        // Stored before RearrangeRows because the host lays the rows out from
        // CurrentArrangement(), which reads m_linkUp and m_layoutAvailability.
        m_layoutAvailability = available;

        const bool fine = m_panel.m_tempHiRes != 0;
        Changed(Quantity::Temp1, Row(Quantity::Temp1).SetFine(fine));
        Changed(Quantity::Temp2, Row(Quantity::Temp2).SetFine(fine));

        const bool nothing = NothingConnected(mask);
        const bool humidityRows = available.humidity || !linkUp || nothing;
        m_host.ShowRow(Quantity::Temp1, available.temp1 || !linkUp || nothing);
        m_host.ShowRow(Quantity::Temp2, available.temp2 && linkUp);
        m_host.ShowRow(Quantity::Humidity, humidityRows);
        m_host.ShowRow(Quantity::DewPoint, humidityRows);
        m_host.ShowRow(Quantity::Vapour, humidityRows);
        m_host.ShowRow(Quantity::Pressure, available.barometer || !linkUp);
        m_host.RearrangeRows();
    }

    // UpdateStatus runs before UpdateRows, so the status reads each row's IsValueShown as it stood
    // before this cycle's values.
    UpdateStatus();
    UpdateRows(available);
    UpdateDde(rearranged);
    // Sent on every update, whether or not the DDE service was restarted.
    m_host.NotifyDdeAllChanged();
}

void CLiveDisplay::UpdateRows(const ProbeAvailability& available) {
    const CKoralDecoder& p = m_panel;
    const bool live = ValuesLive();

    // A row gets a value only when its probe delivers it and the values are live; otherwise it
    // shows no value and blinks.
    if (available.temp1 && live) {
        SetRowValue(Quantity::Temp1, BlinkRule(p, p.m_temp1Error), p.m_temp1);
    } else {
        SetRowNoValue(Quantity::Temp1);
    }
    if (available.temp2 && live) {
        SetRowValue(Quantity::Temp2, BlinkRuleTemp2(p), p.m_temp2);
    } else {
        SetRowNoValue(Quantity::Temp2);
    }
    if (available.humidity && live) {
        SetRowValue(Quantity::Humidity, BlinkRule(p, p.m_rhError), p.m_rh);
        SetRowValue(Quantity::DewPoint, BlinkRule(p, p.m_dpError), p.m_dp);
        SetRowValue(Quantity::Vapour, BlinkRule(p, p.m_wbError), p.m_wb);
    } else {
        SetRowNoValue(Quantity::Humidity);
        SetRowNoValue(Quantity::DewPoint);
        SetRowNoValue(Quantity::Vapour);
    }
    if (live) {
        // Pressure depends only on liveness; its visibility comes from ShowRow, and its blink
        // ignores the probe calibration terms of BlinkRule.
        SetRowValue(Quantity::Pressure, p.m_pressureError || p.m_measureError, p.m_pressure);
    } else {
        SetRowNoValue(Quantity::Pressure);
    }
}

void CLiveDisplay::SetRowValue(Quantity q, bool blink, double value) {
    CValueRow& row = Row(q);
    const bool wasBlinking = row.IsBlinking();
    bool redraw = row.SetBlink(blink);
    redraw = row.SetValue(value) || redraw;
    // A change of IsBlinking also counts as a redraw, so the host can start or stop the row's
    // blink timer.
    Changed(q, redraw || wasBlinking != row.IsBlinking());
}

void CLiveDisplay::SetRowNoValue(Quantity q) {
    CValueRow& row = Row(q);
    bool redraw = row.SetNoValue();
    // A row without a value always blinks.
    redraw = row.SetBlink(true) || redraw;
    Changed(q, redraw);
}

void CLiveDisplay::Changed(Quantity q, bool redraw) {
    if (redraw) m_host.RowChanged(q);
}

void CLiveDisplay::UpdateDde(bool arrangementChanged) {
    // The DDE decision runs again only when the settle state changed since the last one or the
    // rows were rearranged; for example the cycle after the settle timer ends sees 0 against the
    // remembered timer id.
    if (m_settleTimer == m_settleSeen && !arrangementChanged) return;
    m_settleSeen = m_settleTimer;
    // The service is always stopped first, and started again only for a positive serial number, an
    // up link and no settle period.
    m_host.StopDdeService();
    if (m_panel.m_panelSerial > 0 && m_linkUp && !SettleRunning()) {
        if (!m_host.StartDdeService(m_panel.m_panelSerial)) m_host.ReportDdeFailure();
    }
}

void CLiveDisplay::UpdateStatus() {
    if (!m_host.HasWindow()) return;

    // m_menuVersion starts at -1, so the first status update applies the menu enabling; later it
    // is applied only when the firmware version changes.
    if (m_panel.m_firmwareVersion != m_menuVersion) {
        m_menuVersion = m_panel.m_firmwareVersion;
        for (const CommandState& state : MenuEnablingForVersion(m_menuVersion)) {
            m_host.EnableCommand(state.command, state.enabled);
        }
    }

    StatusInputs in;
    in.panel = &m_panel;
    in.settleRunning = SettleRunning();
    in.linkUp = m_linkUp;
    for (Quantity q : kAllQuantities) in.rowShowsValue[static_cast<std::size_t>(IndexOf(q))] = Row(q).IsValueShown();
    in.recordingInterval = m_host.RunningRecordingInterval();
    const SystemTime now = m_host.LocalTime();
    in.year = now.wYear;
    in.month = now.wMonth;
    in.language = m_language;
    std::string status = ComposeStatusLine(in);
    // The host is called only when the text differs from the last one sent.
    if (status != m_statusText) {
        m_statusText = std::move(status);
        m_host.SetStatusField(m_statusText);
    }

    std::string clock = ClockFieldText(m_linkUp, m_panel.m_panelTime);
    if (clock != m_clockText) {
        m_clockText = std::move(clock);
        m_host.SetClockField(m_clockText);
    }
}

void CLiveDisplay::StartSettlePeriod() {
    // A running timer is stopped before the restart, so the 12 s count begins again from now.
    if (m_settleTimer != 0) m_host.StopSettleTimer();
    m_host.StartSettleTimer();
    m_settleTimer = kSettleTimerId;
    m_host.EnableCommand(kRecordingCommand, false);
}

void CLiveDisplay::OnSettleTimer() {
    if (m_settleTimer == 0) return;  // an expiry that was already overtaken
    // Recording is re-enabled and its files reopened only at the real end of a settle period.
    m_host.StopSettleTimer();
    m_settleTimer = 0;
    m_host.EnableCommand(kRecordingCommand, true);
    m_host.ReopenRecordingFiles();
}

void CLiveDisplay::EnterNotConnected() {
    // The timer is cleared without re-enabling the recording command or reopening files; the
    // link-down update that follows then reruns the DDE decision, since the settle state changed.
    if (m_settleTimer != 0) {
        m_host.StopSettleTimer();
        m_settleTimer = 0;
    }
    UpdateDisplay(false);
}

}  // namespace koral
