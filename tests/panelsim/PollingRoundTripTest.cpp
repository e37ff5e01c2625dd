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
    EXPECT_DOUBLE_EQ(d.m_rh, c.humidity);  // stored as sent; the display rounds it once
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

namespace koral::sim::test {
namespace {

struct CalCase {
    const char* name;
    ProbeKind probe;
    int version;
    int month, year;
    bool shortFormCarriesIt;  // the information reply alone gives the date
};

const CalCase kCalCases[] = {
    {"Aster v5 short form", ProbeKind::Aster, 5, 3, 2010, true},
    {"Aster v5 month count", ProbeKind::Aster, 5, 6, 2023, false},
    {"Aster v5 last month the count reaches", ProbeKind::Aster, 7, 4, 2041, false},
    {"Aster v3 short form", ProbeKind::Aster, 3, 1, 1993, true},
    {"Aster v3 month count", ProbeKind::Aster, 3, 2, 2012, false},
    {"Borea short form", ProbeKind::Borea, 2, 11, 2016, true},
    {"Borea month count", ProbeKind::Borea, 2, 11, 2030, false},
    {"Borea month count first", ProbeKind::Borea, 4, 1, 2017, false},
};

class ProbeInformation : public ::testing::TestWithParam<CalCase> {};

TEST_P(ProbeInformation, IdentityAndCalibrationDateComeBack) {
    const CalCase& c = GetParam();
    PanelHarness h;
    ConfigureProbe(h.panel.State(), c.probe);
    const bool borea = c.probe == ProbeKind::Borea;
    ProbeIdentity& p = borea ? h.panel.State().borea : h.panel.State().aster;
    p = {c.version, 0x1234 + c.version, c.month, c.year, false};
    ASSERT_EQ(h.Ask(REQ_PANEL_IDENT), 1);
    ASSERT_EQ(h.Ask(borea ? REQ_BOREA_INFO : REQ_ASTER_INFO), 1) << h.lastReply;
    const CKoralDecoder& d = h.decoder;
    EXPECT_EQ(borea ? d.m_boreaAbsent : d.m_asterAbsent, 0);
    EXPECT_EQ(borea ? d.m_asterAbsent : d.m_boreaAbsent, 1);
    EXPECT_EQ(borea ? d.m_boreaSerial : d.m_asterSerial, 0x1234 + c.version);
    EXPECT_EQ(borea ? d.m_boreaVersion : d.m_asterVersion, c.version);
    if (c.shortFormCarriesIt) {
        EXPECT_EQ(borea ? d.m_boreaCalMonth : d.m_asterCalMonth, c.month);
        EXPECT_EQ(borea ? d.m_boreaCalYear : d.m_asterCalYear, c.year);
    }
    ASSERT_EQ(h.Ask(borea ? REQ_BOREA_CALDATE : REQ_ASTER_CALDATE), 1) << h.lastReply;
    EXPECT_EQ(borea ? d.m_boreaCalMonth : d.m_asterCalMonth, c.month);
    EXPECT_EQ(borea ? d.m_boreaCalYear : d.m_asterCalYear, c.year);
}

INSTANTIATE_TEST_SUITE_P(Dates, ProbeInformation, ::testing::ValuesIn(kCalCases),
                         [](const ::testing::TestParamInfo<CalCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(ProbeInformationFlags, AsterChannelsAndCalibrationError) {
    PanelHarness h;
    h.panel.State().asterNoRh = true;
    h.panel.State().aster.calError = true;
    ASSERT_EQ(h.Ask(REQ_ASTER_INFO), 1);
    EXPECT_EQ(h.decoder.m_asterNoRh, 1);
    EXPECT_EQ(h.decoder.m_asterNoTemp1, 0);
    EXPECT_EQ(h.decoder.m_asterCalError, 1);
    ASSERT_EQ(h.Ask(REQ_ASTER_MEASURE), 1);
    EXPECT_EQ(h.decoder.m_rhError, 1) << "no humidity channel";
    EXPECT_EQ(h.decoder.m_temp1Error, 0);
}

TEST(ProbeInformationFlags, BoreaWithTwoTemperaturesAndNoHumidity) {
    PanelHarness h;
    PanelState& s = h.panel.State();
    ConfigureProbe(s, ProbeKind::Borea);
    s.boreaHumidity = false;
    s.boreaTemp2 = true;
    s.boreaFineRes = true;
    s.temp1.value = -38.25;
    s.temp2.value = 104.99;
    s.temp2.error = false;
    ASSERT_EQ(h.Ask(REQ_BOREA_INFO), 1);
    EXPECT_EQ(h.decoder.m_boreaHasTemp1, 1);
    EXPECT_EQ(h.decoder.m_boreaHasTemp2, 1);
    EXPECT_EQ(h.decoder.m_boreaHasHumidity, 0);
    EXPECT_EQ(h.decoder.m_boreaFineRes, 1);
    ASSERT_EQ(h.Ask(REQ_BOREA_MEASURE), 1) << h.lastReply;
    EXPECT_EQ(h.decoder.m_tempHiRes, 1) << "fine resolution through the probe's capability";
    EXPECT_DOUBLE_EQ(h.decoder.m_temp1, -38.25);
    EXPECT_DOUBLE_EQ(h.decoder.m_temp2, 104.99);
    EXPECT_EQ(h.decoder.m_temp2Error, 0);
    EXPECT_EQ(h.decoder.m_rhError, 1);

    s.temp2.error = true;
    ASSERT_EQ(h.Ask(REQ_BOREA_MEASURE), 1);
    EXPECT_EQ(h.decoder.m_temp2Error, 1);
}

TEST(ProbeInformationFlags, AbsentProbeIsMarkedAndItsDateLeftAlone) {
    PanelHarness h;
    ConfigureProbe(h.panel.State(), ProbeKind::Borea);
    ASSERT_EQ(h.Ask(REQ_ASTER_INFO), 1);
    EXPECT_EQ(h.decoder.m_asterAbsent, 1);
    h.decoder.m_asterCalMonth = 4;
    h.decoder.m_asterCalYear = 2015;
    ASSERT_EQ(h.Ask(REQ_ASTER_CALDATE), 1);
    EXPECT_EQ(h.decoder.m_asterCalMonth, 4);
    EXPECT_EQ(h.decoder.m_asterCalYear, 2015);

    ConfigureProbe(h.panel.State(), ProbeKind::None);
    ASSERT_EQ(h.Ask(REQ_BOREA_INFO), 1);
    EXPECT_EQ(h.decoder.m_boreaAbsent, 1);
}

TEST(Barometer, ModuleInformationAndSensorType) {
    PanelHarness h;
    PanelState& s = h.panel.State();
    s.baroVersion = 0x21;
    s.baroCalMonth = 12;
    s.baroCalYear = 2016;
    s.baroFlag = true;
    s.baroSensorType = 15;
    ASSERT_EQ(h.Ask(REQ_BARO_INFO), 1);
    EXPECT_EQ(h.decoder.m_baroPresent, 1);
    EXPECT_EQ(h.decoder.m_baroFlag, 1);
    EXPECT_EQ(h.decoder.m_baroVersion, 0x21);
    EXPECT_EQ(h.decoder.m_baroCalMonth, 12);
    EXPECT_EQ(h.decoder.m_baroCalYear, 2016);
    ASSERT_EQ(h.Ask(REQ_PRESSURE_EXT), 1);
    EXPECT_EQ(h.decoder.m_baroSensorType, 15);

    s.barometerPresent = false;
    ASSERT_EQ(h.Ask(REQ_BARO_INFO), 1);
    EXPECT_EQ(h.decoder.m_baroPresent, 0);
}

TEST(Barometer, ExtendedPressureKeepsSmallAndLargeValues) {
    for (double hPa : {1012.5, 10.125, 0.5, 2000.0, 6553.5, 99999.0}) {
        PanelHarness h;
        h.panel.State().pressure.value = hPa;
        ASSERT_EQ(h.Ask(REQ_PRESSURE_EXT), 1);
        EXPECT_NEAR(h.decoder.m_pressure, hPa, hPa * 1e-4) << hPa;
    }
    PanelHarness h;
    h.panel.State().pressure.error = true;
    ASSERT_EQ(h.Ask(REQ_PRESSURE_EXT), 1);
    EXPECT_EQ(h.decoder.m_pressureError, 1);
    ASSERT_EQ(h.Ask(REQ_PRESSURE), 1);
    EXPECT_EQ(h.decoder.m_pressureError, 1);
}

TEST(Measurements, DriftMovesValuesSlowlyWithTheClock) {
    PanelHarness h;
    PanelState& s = h.panel.State();
    s.drift.periodMs = 3'600'000;
    s.drift.temperature = 1.0;
    ASSERT_EQ(h.Ask(REQ_ASTER_MEASURE, 0), 1);
    EXPECT_DOUBLE_EQ(h.decoder.m_temp1, s.temp1.value);
    ASSERT_EQ(h.Ask(REQ_ASTER_MEASURE, 900'000), 1);  // a quarter period: the top of the swing
    EXPECT_NEAR(h.decoder.m_temp1, s.temp1.value + 1.0, 0.006);
    ASSERT_EQ(h.Ask(REQ_ASTER_MEASURE, 60'000), 1);
    EXPECT_LT(std::abs(h.decoder.m_temp1 - s.temp1.value), 0.2) << "a minute moves it a little";
}

TEST(Identification, MeasurementErrorFlag) {
    PanelHarness h;
    h.panel.State().measureError = true;
    ASSERT_EQ(h.Ask(REQ_PANEL_IDENT), 1);
    EXPECT_EQ(h.decoder.m_measureError, 1);
}

}  // namespace
}  // namespace koral::sim::test
