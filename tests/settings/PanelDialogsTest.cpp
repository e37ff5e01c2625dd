// The steps the simpler dialogs take between the panel state, their controls
// and the outgoing values, and what each tells the user when its read does
// not arrive.
#include <gtest/gtest.h>

#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "resources/StringTable.h"
#include "settings/PanelDialogs.h"

namespace koral {
namespace {

TEST(PanelDialogs, ReadWaitTimersAndMessages) {
    using E = SettingsExchange;
    constexpr MessageIcon W = MessageIcon::Warning;
    constexpr MessageIcon I = MessageIcon::Information;
    CKoralDecoder supportOff;
    CKoralDecoder supportOn;
    supportOn.m_modemEnabled = 1;
    supportOn.m_printerEnabled = 1;
    struct Case {
        E dialog;
        const CKoralDecoder* panel;
        int timer, period, message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {E::PanelInfo, &supportOn, 1042, 2000, 104, W},       {E::AutoOff, &supportOn, 1057, 4000, 143, W},
        {E::DefaultPressure, &supportOn, 1060, 4000, 133, W}, {E::DisplayFlags, &supportOn, 1058, 4000, 103, W},
        {E::History, &supportOn, 1070, 4000, 104, W},         {E::AlarmSignalling, &supportOn, 1073, 4000, 133, W},
        {E::ModemOptions, &supportOn, 1029, 4000, 133, W},    {E::ModemOptions, &supportOff, 1029, 4000, 135, I},
        {E::ModemAlarms, &supportOn, 1054, 4000, 133, W},     {E::ModemAlarms, &supportOff, 1054, 4000, 135, I},
        {E::PrintOptions, &supportOn, 1063, 7000, 133, W},    {E::PrintOptions, &supportOff, 1063, 7000, 139, I},
        {E::ExternalDevices, &supportOn, 1065, 4000, 133, W},
    };
    for (const Case& c : cases) {
        const std::optional<CReadWait> wait = ReadWaitOf(c.dialog, *c.panel);
        ASSERT_TRUE(wait.has_value()) << static_cast<int>(c.dialog);
        EXPECT_EQ(wait->timerId, c.timer);
        EXPECT_EQ(wait->periodMs, c.period);
        EXPECT_EQ(wait->messageId, c.message);
        EXPECT_EQ(wait->icon, c.icon);
        EXPECT_NE(FindString(wait->messageId), nullptr);
    }
    for (E none : {E::Clock, E::Pin, E::Pap, E::MemorySettings, E::MemoryClear, E::MemoryDownload}) {
        EXPECT_EQ(ReadWaitOf(none, supportOn), std::nullopt);
    }
}

TEST(PanelDialogs, UnchangedSavesWriteTheFramesOfTheValuesRead) {
    CKoralDecoder panel;
    panel.m_autoOff = 36;
    panel.m_defPressure = 161;
    panel.m_displayFlags = 0x3E;
    panel.m_historyFlags = 0x8B;
    panel.m_outputsD = 2;
    panel.m_outputsF = 0x10;

    COutgoingValues out;
    const std::optional<CMinutesSeconds> autoOff = AutoOffControlsFromPanel(panel);
    ASSERT_TRUE(autoOff.has_value());
    EXPECT_EQ(autoOff->minutes, 3);
    ApplyAutoOff(AutoOffUnitsOf(autoOff->minutes, autoOff->seconds), out);
    ApplyDefaultPressure(DefaultPressureCodeAtOk(DefaultPressureControlsFromPanel(panel)).Value(), out);
    out.m_outDisplayFlags = PackDisplayFlags(DisplayControlsFromPanel(panel));
    out.m_outHistoryFlags = PackHistoryFlags(HistoryControlsFromPanel(panel));
    const COutputsControls outputs = OutputsControlsFromPanel(panel);
    EXPECT_EQ(outputs.recorder, ExternalRecorder::Modem);
    ApplyExternalDevices(outputs, ExternalRecorder::Printer, out);
    ApplyClock(763821296u, out);

    const CSequenceCounters counters;
    struct Case {
        int request;
        const char* frameStart;
    };
    const Case cases[] = {
        {REQ_AUTOOFF_WRITE, "02350024"},   {REQ_DEFPRESSURE_WRITE, "02410000A1"}, {REQ_DISPLAY_WRITE, "023900003E"},
        {REQ_HISTORY_WRITE, "024900008B"}, {REQ_OUTPUTS_WRITE, "0212000D01"},     {REQ_CLOCK_WRITE, "0310002D86FCF0"},
    };
    for (const Case& c : cases) {
        const std::string frame = BuildRequestFrame(c.request, out, counters);
        EXPECT_EQ(frame.substr(0, std::string_view(c.frameStart).size()), c.frameStart) << c.request;
    }
    EXPECT_EQ(out.m_outOutputsF, 0x11);
}

TEST(PanelDialogs, AutoOffOutsideThePickerKeepsMidnight) {
    CKoralDecoder panel;
    panel.m_autoOff = 252;
    EXPECT_EQ(AutoOffControlsFromPanel(panel), std::nullopt);
}

}  // namespace
}  // namespace koral
