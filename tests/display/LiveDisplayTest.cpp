// The display update: start-up state, settle period, rows, status, menus and
// the DDE restart decision, against a host that records what the window does.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "PanelSetups.h"
#include "common/DateTime.h"
#include "display/LiveDisplay.h"
#include "display/StatusLine.h"

namespace koral {
namespace {

using test::Apply;
using test::AsterWithBarometer;
using test::ProbeSetup;
using Q = Quantity;

class RecordingHost : public ILiveDisplayHost {
public:
    void StartSettleTimer() override {
        ++settleStarts;
        settleRunning = true;
    }
    void StopSettleTimer() override { settleRunning = false; }
    void EnableCommand(int command, bool enabled) override {
        commands[command] = enabled;
        ++enableCalls;
    }
    void ShowRow(Q row, bool shown) override { visible[row] = shown; }
    void RearrangeRows() override { ++rearranged; }
    void RowChanged(Q row) override { changed.insert(row); }
    void SetStatusField(const std::string& text) override { statusTexts.push_back(text); }
    void SetClockField(const std::string& text) override { clock = text; }
    bool HasWindow() const override { return hasWindow; }
    std::optional<int> RunningRecordingInterval() const override { return recording; }
    SystemTime LocalTime() const override { return now; }
    void StopDdeService() override {
        ddeRunning = false;
        ++ddeStops;
    }
    bool StartDdeService(int serial) override {
        ddeSerials.push_back(serial);
        ddeRunning = ddeWorks;
        return ddeWorks;
    }
    void ReportDdeFailure() override { ++ddeFailures; }
    void NotifyDdeAllChanged() override { ++ddeNotifies; }
    void ReopenRecordingFiles() override { ++reopens; }

    bool settleRunning = false;
    int settleStarts = 0;
    std::map<int, bool> commands;
    int enableCalls = 0;
    std::map<Q, bool> visible;
    int rearranged = 0;
    std::set<Q> changed;
    std::vector<std::string> statusTexts;
    std::string clock = "unset";
    bool hasWindow = true;
    std::optional<int> recording;
    SystemTime now = test::DateTime(2024, 5, 2);
    bool ddeWorks = true;
    bool ddeRunning = false;
    int ddeStops = 0;
    std::vector<int> ddeSerials;
    int ddeFailures = 0;
    int ddeNotifies = 0;
    int reopens = 0;
};

class LiveDisplayTest : public testing::Test {
protected:
    LiveDisplayTest() : display(panel, host) {
        display.ConfigureRows(UiLanguage::Polish);
        host.changed.clear();
    }

    // An Aster probe with a barometer that has answered: version, serial, clock, values.
    void PanelAnswers(const ProbeSetup& setup = AsterWithBarometer()) {
        Apply(setup, panel);
        panel.m_firmwareVersion = 125;
        panel.m_panelSerial = 1234;
        panel.m_asterCalYear = 2024;
        panel.m_asterCalMonth = 1;
        panel.m_temp1 = 21.37;
        panel.m_rh = 45.26;
        panel.m_dp = 8.91;
        panel.m_wb = 12345.6;
        panel.m_pressure = 1013.27;
        panel.m_panelTime = test::DateTime(2024, 5, 2, 8);
    }
    // The settle period runs out and the next cycle shows the values.
    void SettleAndCycle() {
        display.OnSettleTimer();
        display.UpdateDisplay(true);
    }
    std::string Text(Q q) const { return display.RowText(q); }
    bool Blinking(Q q) const { return display.Row(q).IsBlinking(); }

    CKoralDecoder panel;
    RecordingHost host;
    CLiveDisplay display;
};

TEST_F(LiveDisplayTest, RowsAreConfiguredWithUnitsAndCaptions) {
    EXPECT_EQ(display.Row(Q::Temp1).Caption(), "Temperatura 1");
    EXPECT_EQ(display.Row(Q::Vapour).Caption(), "Zawartość pary wodnej");
    EXPECT_EQ(display.Row(Q::Pressure).GetUnit(), UNIT_HPA);
    EXPECT_EQ(display.Row(Q::DewPoint).GetUnit(), UNIT_CELSIUS);
    CLiveDisplay english(panel, host);
    english.ConfigureRows(UiLanguage::English);
    EXPECT_EQ(english.Row(Q::Humidity).Caption(), "Relative humidity");
}

TEST_F(LiveDisplayTest, StartUpStateBeforeAnyAnswer) {
    display.UpdateDisplay(false);
    for (const auto& gated : MenuEnablingForVersion(0)) {
        EXPECT_FALSE(host.commands.at(gated.command)) << gated.command;
    }
    EXPECT_EQ(host.commands.count(kRecordingCommand), 0u);  // greyed by the window's start-up itself
    ASSERT_EQ(host.statusTexts.size(), 1u);
    EXPECT_EQ(host.statusTexts.back(), "Brak komunikacji z panelem. ");
    EXPECT_EQ(host.clock, "unset");  // empty from the start, so never set
    EXPECT_EQ(display.ClockText(), "");
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        EXPECT_TRUE(host.visible.at(q));
        EXPECT_EQ(Text(q), "???");
        EXPECT_TRUE(Blinking(q));
    }
    EXPECT_FALSE(host.visible.at(Q::Temp2));
    EXPECT_EQ(host.rearranged, 1);
    EXPECT_EQ(display.CurrentArrangement(), Arrangement::Full);
    EXPECT_EQ(host.settleStarts, 0);
    EXPECT_TRUE(host.ddeSerials.empty());
}

TEST_F(LiveDisplayTest, FirstValidMeasurementStartsTheSettlePeriod) {
    display.UpdateDisplay(false);
    PanelAnswers();
    display.UpdateDisplay(true);
    EXPECT_TRUE(host.settleRunning);
    EXPECT_TRUE(display.SettleRunning());
    EXPECT_FALSE(host.commands.at(kRecordingCommand));
    EXPECT_EQ(host.statusTexts.back(), "Łączność została nawiązana. Trwa odczyt ustawień. ");
    EXPECT_EQ(Text(Q::Temp1), "???");
    EXPECT_TRUE(Blinking(Q::Temp1));
    EXPECT_TRUE(host.ddeSerials.empty());
    EXPECT_FALSE(host.ddeRunning);
    EXPECT_NE(host.clock, "");  // the clock already shows the panel's time

    // Further cycles during the settle period do not restart it.
    display.UpdateDisplay(true);
    EXPECT_EQ(host.settleStarts, 1);

    host.changed.clear();
    SettleAndCycle();
    EXPECT_FALSE(host.settleRunning);
    EXPECT_TRUE(host.commands.at(kRecordingCommand));
    EXPECT_EQ(host.reopens, 1);
    EXPECT_EQ(Text(Q::Temp1), "21.3 °C");
    EXPECT_EQ(Text(Q::Humidity), "45.3 %");
    EXPECT_EQ(Text(Q::DewPoint), "8.9 °C");
    EXPECT_EQ(Text(Q::Vapour), "12346 ppm");
    EXPECT_EQ(Text(Q::Pressure), "1013.3 hPa");
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        EXPECT_FALSE(Blinking(q));
        EXPECT_TRUE(host.changed.count(q));
    }
    EXPECT_EQ(host.ddeSerials, std::vector<int>{1234});
    EXPECT_TRUE(host.ddeRunning);
    // The status of this cycle was built before the rows took their values.
    EXPECT_EQ(host.statusTexts.back(), "Pomiar OK. ");
}

TEST_F(LiveDisplayTest, DecimalSeparatorOfTheLocale) {
    display.SetDecimalPoint(",");
    PanelAnswers();
    display.UpdateDisplay(true);
    SettleAndCycle();
    EXPECT_EQ(Text(Q::Temp1), "21,3 °C");
    EXPECT_EQ(Text(Q::Humidity), "45,3 %");
}

TEST_F(LiveDisplayTest, ProbeChangeWhileLinkedStartsANewSettlePeriod) {
    PanelAnswers();
    display.UpdateDisplay(true);
    SettleAndCycle();
    ASSERT_EQ(host.settleStarts, 1);

    // Fine resolution (bit 3) rearranges but does not settle again.
    panel.m_tempHiRes = 1;
    host.changed.clear();
    display.UpdateDisplay(true);
    EXPECT_EQ(host.settleStarts, 1);
    EXPECT_TRUE(display.Row(Q::Temp1).IsFine());
    EXPECT_EQ(Text(Q::Temp1), "21.37 °C");
    EXPECT_FALSE(display.Row(Q::DewPoint).IsFine());  // the dew point stays at one decimal
    EXPECT_EQ(host.rearranged, 2);

    // The barometer going away (bit 4) does not settle either.
    panel.m_noBarometer = 1;
    display.UpdateDisplay(true);
    EXPECT_EQ(host.settleStarts, 1);
    EXPECT_FALSE(host.visible.at(Q::Pressure));
    EXPECT_EQ(display.CurrentArrangement(), Arrangement::Temp1Humidity);

    // Another probe (bits 0 to 2) does: a Borea with two temperatures.
    ProbeSetup borea;
    borea.borea = borea.boreaTemp1 = borea.boreaTemp2 = true;
    Apply(borea, panel);
    display.UpdateDisplay(true);
    EXPECT_EQ(host.settleStarts, 2);
    EXPECT_TRUE(host.settleRunning);
    EXPECT_EQ(Text(Q::Temp1), "???");
    EXPECT_FALSE(host.ddeRunning);  // down while settling
    EXPECT_TRUE(host.visible.at(Q::Temp2));
    EXPECT_FALSE(host.visible.at(Q::Humidity));
    EXPECT_EQ(display.CurrentArrangement(), Arrangement::Temp1Temp2);
}

TEST_F(LiveDisplayTest, LostLinkShowsNoValuesAndStopsDde) {
    PanelAnswers();
    display.UpdateDisplay(true);
    SettleAndCycle();
    ASSERT_TRUE(host.ddeRunning);
    display.UpdateDisplay(false);
    EXPECT_FALSE(host.ddeRunning);
    EXPECT_EQ(host.ddeSerials.size(), 1u);
    EXPECT_EQ(host.statusTexts.back(), "Brak komunikacji z panelem. ");
    EXPECT_EQ(host.clock, "");
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        EXPECT_EQ(Text(q), "???");
        EXPECT_TRUE(Blinking(q));
        EXPECT_TRUE(host.visible.at(q));
    }
    EXPECT_DOUBLE_EQ(display.Row(Q::Temp1).GetShownValue(), 21.37);  // kept for the readers
    EXPECT_FALSE(display.Row(Q::Temp1).IsValueShown());

    // The link comes back: a new settle period.
    display.UpdateDisplay(true);
    EXPECT_EQ(host.settleStarts, 2);
}

TEST_F(LiveDisplayTest, RowsBlinkForTheirErrors) {
    PanelAnswers();
    display.UpdateDisplay(true);
    SettleAndCycle();
    panel.m_temp1Error = 1;
    panel.m_pressureError = 1;
    display.UpdateDisplay(true);
    EXPECT_TRUE(Blinking(Q::Temp1));
    EXPECT_EQ(Text(Q::Temp1), "21.3 °C");  // the value still shows, blinking
    EXPECT_TRUE(Blinking(Q::Pressure));
    EXPECT_FALSE(Blinking(Q::Humidity));
    panel.m_measureError = 1;
    display.UpdateDisplay(true);
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) EXPECT_TRUE(Blinking(q));
    EXPECT_EQ(host.statusTexts.back(),
              "Błąd w trakcie odczytu pomiarów. Błąd wartości temperatury 1. "
              "Błąd wartości ciśnienia. ");
    panel.m_temp1Error = panel.m_pressureError = panel.m_measureError = 0;
    display.UpdateDisplay(true);
    EXPECT_FALSE(Blinking(Q::Temp1));
}

TEST(BlinkRules, CalibrationErrorsByFirmwareVersion) {
    CKoralDecoder p;
    Apply(AsterWithBarometer(), p);
    p.m_firmwareVersion = 107;
    p.m_asterCalError = 1;
    EXPECT_TRUE(BlinkRule(p, 0));  // old firmware: a present probe with a calibration error
    p.m_firmwareVersion = 108;
    EXPECT_FALSE(BlinkRule(p, 0));
    p.m_asterSupported = 1;
    p.m_asterAbsent = 1;
    EXPECT_TRUE(BlinkRule(p, 0));
    EXPECT_TRUE(BlinkRule(CKoralDecoder{}, 1));
    CKoralDecoder t2;
    t2.m_firmwareVersion = 130;
    t2.m_boreaCalError = 1;
    EXPECT_FALSE(BlinkRuleTemp2(t2));
    t2.m_boreaSupported = 1;
    EXPECT_TRUE(BlinkRuleTemp2(t2));
    t2.m_boreaSupported = 0;
    t2.m_firmwareVersion = 100;
    EXPECT_TRUE(BlinkRuleTemp2(t2));
}

TEST_F(LiveDisplayTest, DdeIsNotStartedWithoutASerialNumberAndReportsFailure) {
    PanelAnswers();
    panel.m_panelSerial = 0;
    display.UpdateDisplay(true);
    SettleAndCycle();
    EXPECT_TRUE(host.ddeSerials.empty());
    EXPECT_GE(host.ddeStops, 1);

    host.ddeWorks = false;
    panel.m_panelSerial = 77;
    panel.m_tempHiRes = 1;  // a rearrangement makes the next restart decision
    display.UpdateDisplay(true);
    EXPECT_EQ(host.ddeSerials, std::vector<int>{77});
    EXPECT_EQ(host.ddeFailures, 1);
    // Without a change nothing is retried; every cycle tells the clients.
    display.UpdateDisplay(true);
    EXPECT_EQ(host.ddeFailures, 1);
    EXPECT_EQ(host.ddeNotifies, 4);
}

TEST_F(LiveDisplayTest, MenusFollowTheVersionOnlyWhenItChanges) {
    display.UpdateDisplay(false);
    const int afterStart = host.enableCalls;
    display.UpdateDisplay(false);
    EXPECT_EQ(host.enableCalls, afterStart);
    panel.m_firmwareVersion = 125;
    display.UpdateStatus();
    EXPECT_TRUE(host.commands.at(32790));
    EXPECT_TRUE(host.commands.at(32784));
    EXPECT_FALSE(host.commands.at(32794));
    EXPECT_FALSE(host.commands.at(32796));
}

TEST_F(LiveDisplayTest, StatusIsNotBuiltBeforeTheWindowExists) {
    host.hasWindow = false;
    display.UpdateDisplay(false);
    EXPECT_TRUE(host.statusTexts.empty());
    EXPECT_TRUE(host.commands.empty());
    host.hasWindow = true;
    display.UpdateStatus();
    EXPECT_EQ(host.statusTexts.size(), 1u);
}

TEST_F(LiveDisplayTest, StatusShowsTheRecordingIntervalAndTheReminder) {
    PanelAnswers();
    panel.m_asterCalYear = 2023;
    panel.m_asterCalMonth = 4;  // due from May 2024
    host.recording = 90;
    display.UpdateDisplay(true);
    SettleAndCycle();
    EXPECT_EQ(host.statusTexts.back(),
              "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy). "
              "Rejestracja do pliku co 00:01:30. ");
    display.SetLanguage(UiLanguage::English);
    display.UpdateStatus();
    EXPECT_EQ(host.statusTexts.back(),
              "Measurement OK. Calibrate the probe (last calibration over 12 months ago). "
              "Recording to file every 00:01:30. ");
}

TEST_F(LiveDisplayTest, PortChangeEndsTheSettlePeriod) {
    PanelAnswers();
    display.UpdateDisplay(true);
    ASSERT_TRUE(host.settleRunning);
    display.EnterNotConnected();
    EXPECT_FALSE(host.settleRunning);
    EXPECT_FALSE(display.SettleRunning());
    EXPECT_FALSE(display.LinkUp());
    EXPECT_EQ(host.statusTexts.back(), "Brak komunikacji z panelem. ");
    // A late expiry of the stopped timer changes nothing.
    display.OnSettleTimer();
    EXPECT_EQ(host.reopens, 0);
}

TEST_F(LiveDisplayTest, ExternalDevicesWriteRestartsTheSettlePeriod) {
    PanelAnswers();
    display.UpdateDisplay(true);
    SettleAndCycle();
    display.StartSettlePeriod();
    EXPECT_TRUE(host.settleRunning);
    EXPECT_FALSE(host.commands.at(kRecordingCommand));
    display.UpdateDisplay(true);
    EXPECT_EQ(Text(Q::Temp1), "???");
    EXPECT_FALSE(host.ddeRunning);
}

}  // namespace
}  // namespace koral
