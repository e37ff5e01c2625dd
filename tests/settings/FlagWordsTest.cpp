// The settings words, unpacked for the controls and packed for the write.
#include <gtest/gtest.h>

#include "settings/AlarmSettings.h"
#include "settings/DisplaySettings.h"
#include "settings/ModemSettings.h"
#include "settings/PrintSettings.h"

namespace koral {
namespace {

TEST(DisplayFlags, BothWays) {
    using R = TemperatureResolution;
    using F4 = DisplayField4;
    struct Case {
        int read;
        CDisplayFlags shown;
        int written;
    };
    const Case cases[] = {
        {0x00, {R::Tenth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::VapourContent}, 0x00},
        {0x01, {R::Hundredth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::VapourContent}, 0x01},
        {0x02, {R::Auto, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::VapourContent}, 0x02},
        {0x03, {R::Hundredth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::VapourContent}, 0x01},
        {0x04, {R::Tenth, PressureUnit::MillimetreOfMercury, DisplayField3::DewPoint, F4::VapourContent}, 0x04},
        {0x08, {R::Tenth, PressureUnit::HectoPascal, DisplayField3::Pressure, F4::VapourContent}, 0x08},
        {0x10, {R::Tenth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::DewPoint}, 0x10},
        {0x20, {R::Tenth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::Clock}, 0x20},
        {0x3E, {R::Auto, PressureUnit::MillimetreOfMercury, DisplayField3::Pressure, F4::PressureUnit}, 0x3E},
        {0xFFC0,
         {R::Tenth, PressureUnit::HectoPascal, DisplayField3::DewPoint, F4::VapourContent},
         0x00},  // unknown bits go
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnpackDisplayFlags(c.read), c.shown) << c.read;
        EXPECT_EQ(PackDisplayFlags(UnpackDisplayFlags(c.read)), c.written) << c.read;
    }
}

TEST(HistoryFlags, BothWays) {
    for (int word = 0; word < 0x100; ++word) {
        const int known = word & 0x8F;
        EXPECT_EQ(PackHistoryFlags(UnpackHistoryFlags(word)), known) << word;
    }
    const CHistoryFlags flags = UnpackHistoryFlags(0x84);
    EXPECT_TRUE(flags.automatic);
    EXPECT_TRUE(flags.pressure);
    EXPECT_FALSE(HistoryQuantitiesEnabled(flags));
    EXPECT_EQ(PackHistoryFlags(flags), 0x84);  // the greyed box still counts
    EXPECT_EQ(PackHistoryFlags({false, true, false, false, false}), 0x02);
    EXPECT_EQ(PackHistoryFlags({false, false, true, true, false}), 0x09);
}

TEST(ModemOptions, BothWays) {
    struct Case {
        int read;
        ModemRecording recording;
        int written;
    };
    const Case cases[] = {
        {0x00, ModemRecording::MemoryAndModem, 0x00},
        {0x10, ModemRecording::Memory, 0x10},
        {0x20, ModemRecording::Modem, 0x20},
        {0x30, ModemRecording::Modem, 0x20},  // bit 5 wins
        {0xC3, ModemRecording::MemoryAndModem, 0xC3},
        {0xFF0C, ModemRecording::MemoryAndModem, 0x00},  // bits 2, 3, 8-15 written as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnpackModemOptions(c.read).recording, c.recording) << c.read;
        EXPECT_EQ(PackModemOptions(UnpackModemOptions(c.read)), c.written) << c.read;
    }
    const CModemOptions options = UnpackModemOptions(0xC3);
    EXPECT_TRUE(options.network && options.sms && options.udp && options.continuousPpp);
}

TEST(PrintOptions, BothWays) {
    struct Case {
        int read;
        int written;
    };
    const Case cases[] = {
        {0x30, 0x10},  // bit 4 wins: "Pamięć"
        {0x10, 0x10}, {0x20, 0x20}, {0x00, 0x00}, {0xCF, 0xCF}, {0x1FF, 0xDF},
    };
    for (const Case& c : cases) EXPECT_EQ(PackPrintOptions(UnpackPrintOptions(c.read)), c.written) << c.read;
    EXPECT_EQ(UnpackPrintOptions(0x30).recording, PrintRecording::Memory);

    CPrintOptions options;
    options.printer = PrinterType::TeklaR;
    options.lineSpacing = 4;
    options.sensorLine = true;
    options.recording = PrintRecording::MemoryAndPrinter;
    options.dateFormat = PrintDateFormat::Year2MonthDay;
    EXPECT_EQ(PackPrintOptions(options), 0xCF);
    for (int spacing = 1; spacing <= 4; ++spacing) {
        options.lineSpacing = spacing;
        EXPECT_EQ(UnpackPrintOptions(PackPrintOptions(options)).lineSpacing, spacing);
    }
}

TEST(ExternalDevices, RecorderAndCheckByte) {
    EXPECT_EQ(ExternalRecorderOf(0x03), ExternalRecorder::Modem);
    EXPECT_EQ(ExternalRecorderOf(0x01), ExternalRecorder::Printer);
    EXPECT_EQ(ExternalRecorderOf(0xFC), ExternalRecorder::None);
    struct Case {
        int oldD, oldF;
        ExternalRecorder chosen;
        int newD, newF;
    };
    const Case cases[] = {
        {2, 0x10, ExternalRecorder::Printer, 1, 0x11},
        {0, 0, ExternalRecorder::Modem, 2, 0xFE},
        {1, 0xFF, ExternalRecorder::None, 0, 0x00},
        {0xFF, 0xFF, ExternalRecorder::Modem, 2, 0xFC},
    };
    for (const Case& c : cases) {
        const CExternalDevicesWrite write = ExternalDevicesWriteOf(c.chosen, c.oldD, c.oldF);
        EXPECT_EQ(write.byteD, c.newD);
        EXPECT_EQ(write.byteF, c.newF);
        EXPECT_EQ((write.byteD + write.byteF) % 256, (c.oldD + c.oldF) % 256);  // the sum is kept
    }
}

TEST(EnableBits, BothWays) {
    for (int word = 0; word < 0x100; ++word) EXPECT_EQ(PackEnableBits(UnpackEnableBits(word)), word);
    EXPECT_EQ(PackEnableBits(UnpackEnableBits(0xFF01)), 0x01);
}

}  // namespace
}  // namespace koral
