// The polling replies of the virtual panel, decoded by the program's own
// decoder, give back what the panel was set to, over panel configurations.
#include <gtest/gtest.h>

#include <cctype>

#include "PanelHarness.h"
#include "protocol/KoralRequest.h"

namespace koral::sim::test {
namespace {

struct Config {
    const char* name;
    int firmware;
    ProbeKind probe;
    bool barometer;
    bool fine;
    double temp1, temp2, humidity, dewPoint, vapour, pressure;
};

const Config kConfigs[] = {
    {"fw218 Aster fine", 218, ProbeKind::Aster, true, true, 21.37, 0, 45.67, 9.12, 11250, 1013.2},
    {"fw218 Aster coarse negative", 218, ProbeKind::Aster, true, false, -20.07, 0, 81.23, -22.41, 900, 987.6},
    {"fw206 Borea fine", 206, ProbeKind::Borea, true, true, -5.43, 0, 33.33, -17.76, 4000, 1002.4},
    {"fw125 Borea coarse no barometer", 125, ProbeKind::Borea, false, false, 3.14, 0, 99.01, 2.97, 7654, 0},
    {"fw105 Aster fine no barometer", 105, ProbeKind::Aster, false, true, 0.01, 0, 0.42, -40.12, 30, 0},
    {"fw218 no probe", 218, ProbeKind::None, true, true, 12.34, 0, 50.01, 1.83, 100, 1100.9},
};

class PollingRoundTrip : public ::testing::TestWithParam<Config> {
protected:
    void SetUp() override {
        const Config& c = GetParam();
        PanelState& s = h.panel.State();
        s.firmwareVersion = c.firmware;
        ConfigureProbe(s, c.probe);
        s.barometerPresent = c.barometer;
        s.fineResolution = c.fine;
        s.temp1.value = c.temp1;
        s.humidity.value = c.humidity;
        s.dewPoint.value = c.dewPoint;
        s.vapour.value = c.vapour;
        s.pressure.value = c.pressure;
    }
    PanelHarness h;
};

TEST_P(PollingRoundTrip, IdentificationGivesFirmwareSerialAndProbeConfiguration) {
    const Config& c = GetParam();
    h.panel.State().panelSerial = 0xBEEF;
    ASSERT_EQ(h.Ask(REQ_PANEL_IDENT), 1) << h.lastReply;
    EXPECT_EQ(h.decoder.m_firmwareVersion, c.firmware);
    EXPECT_EQ(h.decoder.m_measureError, 0);
    if (c.firmware >= 108) {
        EXPECT_EQ(h.decoder.m_panelSerial, 0xBEEF);
        EXPECT_EQ(h.decoder.m_asterSupported, c.probe == ProbeKind::Aster ? 1 : 0);
        EXPECT_EQ(h.decoder.m_boreaSupported, c.probe == ProbeKind::Borea ? 1 : 0);
    } else {
        // Panels before 1.08 report neither the serial nor the probe configuration.
        EXPECT_EQ(h.decoder.m_asterSupported, 0);
        EXPECT_EQ(h.decoder.m_boreaSupported, 0);
    }
}

TEST_P(PollingRoundTrip, MeasurementsComeBackAsShown) {
    const Config& c = GetParam();
    ASSERT_EQ(h.Ask(REQ_PANEL_IDENT), 1);
    const bool borea = c.probe == ProbeKind::Borea;
    // The program reads the probe information before the measurement.
    ASSERT_EQ(h.Ask(borea ? REQ_BOREA_INFO : REQ_ASTER_INFO), 1);
    ASSERT_EQ(h.Ask(borea ? REQ_BOREA_MEASURE : REQ_ASTER_MEASURE), 1) << h.lastReply;
    const CKoralDecoder& d = h.decoder;
    if (c.probe == ProbeKind::None) {
        EXPECT_EQ(d.m_temp1Error, 1);
        EXPECT_EQ(d.m_rhError, 1);
        EXPECT_EQ(d.m_dpError, 1);
        EXPECT_EQ(d.m_wbError, 1);
        return;
    }
    EXPECT_EQ(d.m_tempHiRes, c.fine ? 1 : 0);
    if (c.fine) {
        EXPECT_DOUBLE_EQ(d.m_temp1, c.temp1);  // shown with hundredths
    } else {
        EXPECT_EQ(ShownTenths(d.m_temp1), RoundedTenths(c.temp1));
    }
    EXPECT_EQ(ShownTenths(d.m_rh), RoundedTenths(c.humidity));
    EXPECT_EQ(ShownTenths(d.m_dp), RoundedTenths(c.dewPoint));
    EXPECT_DOUBLE_EQ(d.m_wb, c.vapour);
    EXPECT_EQ(d.m_temp1Error + d.m_rhError + d.m_dpError + d.m_wbError, 0);
}

TEST_P(PollingRoundTrip, PressureComesBackOrTheDefaultWithoutBarometer) {
    const Config& c = GetParam();
    h.panel.State().settings.defPressureCode = 150;  // 990 hPa
    const double expected = c.barometer ? c.pressure : 990.0;
    ASSERT_EQ(h.Ask(REQ_PRESSURE), 1) << h.lastReply;
    EXPECT_DOUBLE_EQ(h.decoder.m_pressure, expected);
    EXPECT_EQ(h.decoder.m_noBarometer, c.barometer ? 0 : 1);
    EXPECT_EQ(h.decoder.m_pressureError, 0);
    if (c.firmware >= 218) {
        h.decoder.m_pressure = 0;
        ASSERT_EQ(h.Ask(REQ_PRESSURE_EXT), 1) << h.lastReply;
        EXPECT_NEAR(h.decoder.m_pressure, expected, 1e-9);
        EXPECT_EQ(h.decoder.m_noBarometer, c.barometer ? 0 : 1);
        EXPECT_EQ(h.decoder.m_baroSensorType, h.panel.State().baroSensorType);
    } else {
        EXPECT_EQ(h.Ask(REQ_PRESSURE_EXT), -1) << "panels before 2.18 do not know the request";
    }
}

TEST_P(PollingRoundTrip, ClockRunsFromItsStart) {
    h.panel.State().clockSeconds = 59 * 86400;  // 2000-02-29 00:00:00
    h.panel.State().clockSetAtMs = 1000;
    ASSERT_EQ(h.Ask(REQ_CLOCK_READ, 1000 + 61'500), 1);
    EXPECT_EQ(h.decoder.m_panelSeconds, 59 * 86400 + 61);
    EXPECT_EQ(h.decoder.m_panelTime.wMonth, 2);
    EXPECT_EQ(h.decoder.m_panelTime.wDay, 29);
    EXPECT_EQ(h.decoder.m_panelTime.wMinute, 1);
    EXPECT_EQ(h.decoder.m_panelTime.wSecond, 1);
}

std::string ConfigName(const ::testing::TestParamInfo<Config>& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Configs, PollingRoundTrip, ::testing::ValuesIn(kConfigs), ConfigName);

TEST(PanelOptions, PrinterAndModemSupportBits) {
    for (int bits = 0; bits < 4; ++bits) {
        PanelHarness h;
        h.panel.State().printerSupport = bits & 1;
        h.panel.State().modemSupport = bits & 2;
        ASSERT_EQ(h.Ask(REQ_PANEL_OPTIONS), 1);
        EXPECT_EQ(h.decoder.m_printerSupport, bits & 1 ? 1 : 0);
        EXPECT_EQ(h.decoder.m_modemSupport, bits & 2 ? 1 : 0);
    }
    PanelHarness old;
    old.panel.State().firmwareVersion = 123;
    EXPECT_EQ(old.Ask(REQ_PANEL_OPTIONS), -1) << "panels before 1.24 do not know the request";
}

}  // namespace
}  // namespace koral::sim::test
