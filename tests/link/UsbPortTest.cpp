// The USB port through the D2XX-compatible test library: which device opens,
// a missing or incomplete library, the serial-number list, a whole exchange
// with a virtual panel, and a device that is unplugged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ByteRecorder.h"
#include "TestD2xx.h"
#include "link/LinkErrors.h"
#include "link/USBPort.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"

namespace koral {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::CByteRecorder;
using test::CPanelUsbStream;
using test::CQueueStream;
using test::CTestD2xx;
using test::WaitUntil;

constexpr const char* kPanel = "Panel Koral, Metrona";
constexpr const char* kMissingLibrary = "libftd2xx-koral-absent.so";

// A USB port that counts its opening attempts.
class CCountingUsbPort final : public CUSBPort {
public:
    using CUSBPort::CUSBPort;
    ~CCountingUsbPort() override { StopReader(); }

    bool Open() override {
        ++opens;
        return CUSBPort::Open();
    }

    std::atomic<int> opens{0};
};

class UsbPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d2xx.IsLoaded()) << "the test library is not on the library path"; }

    // Starts `port` the way the main window does (no Open call) and waits
    // until the reader has opened a device.
    void StartAndWaitOpen(CUSBPort& port, const std::string& serialNumber) {
        port.Configure(&sink, 4, serialNumber);
        ASSERT_TRUE(port.Start());
        ASSERT_TRUE(WaitUntil([&] { return port.IsOpen(); }));
    }

    CTestD2xx d2xx;
    CByteRecorder sink;
};

TEST_F(UsbPortTest, ConfigureSetsKindOneNumberZeroAndTheOpenSpec) {
    CUSBPort port;
    port.Configure(&sink, 4, "KP000123");
    EXPECT_EQ(port.m_kind, 1);
    EXPECT_EQ(port.m_portNumber, 0);
    EXPECT_EQ(port.m_serialNumber, "KP000123");
    EXPECT_EQ(port.m_openSpec, "Panel Koral, Metrona/KP000123");
    EXPECT_EQ(port.m_line, kPanelLineSettings);
    port.Configure(&sink, 0, "");
    EXPECT_EQ(port.m_openSpec, "Panel Koral, Metrona/");
}

TEST_F(UsbPortTest, AnEmptySerialNumberOpensTheFirstFreeMatchingDevice) {
    ASSERT_TRUE(d2xx.Add("FT232R USB UART", "A1", 1));
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 2));
    ASSERT_TRUE(d2xx.Add(kPanel, "P2", 3));
    ASSERT_TRUE(d2xx.Add(kPanel, "P3", 4));
    d2xx.Hold(2, true);  // another program has it

    CUSBPort port;
    StartAndWaitOpen(port, "");
    EXPECT_TRUE(d2xx.IsOpen(3));
    EXPECT_EQ(d2xx.OpenCount(1) + d2xx.OpenCount(2) + d2xx.OpenCount(4), 0);

    const test::VirtualUsbLine line = d2xx.Line(3);
    EXPECT_EQ(line.baudRate, 9600u);
    EXPECT_EQ(line.wordLength, d2xx::FT_BITS_8);
    EXPECT_EQ(line.stopBits, d2xx::FT_STOP_BITS_1);
    EXPECT_EQ(line.parity, d2xx::FT_PARITY_NONE);
    EXPECT_EQ(line.flow, d2xx::FT_FLOW_NONE);
    EXPECT_EQ(line.dtr, 1);
    EXPECT_EQ(line.rts, 1);
}

TEST_F(UsbPortTest, ASerialNumberOpensOnlyThatPanel) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    ASSERT_TRUE(d2xx.Add(kPanel, "P2", 2));
    CUSBPort port;
    StartAndWaitOpen(port, "P2");
    EXPECT_TRUE(d2xx.IsOpen(2));
    EXPECT_EQ(d2xx.OpenCount(1), 0);
}

TEST_F(UsbPortTest, TwoPanelsAndNoSerialNumberOpenTheFirstInListOrder) {
    ASSERT_TRUE(d2xx.Add(kPanel, "B", 20));
    ASSERT_TRUE(d2xx.Add(kPanel, "A", 10));
    CUSBPort port;
    StartAndWaitOpen(port, "");
    EXPECT_TRUE(d2xx.IsOpen(20));
    EXPECT_EQ(d2xx.OpenCount(10), 0);

    // A second port takes the panel left free.
    CUSBPort second;
    StartAndWaitOpen(second, "");
    EXPECT_TRUE(d2xx.IsOpen(10));
}

struct SpecCase {
    const char* spec;
    int error;
    unsigned location;  // the device that opens when error is 0
};

TEST_F(UsbPortTest, OpeningBySpecMatchesDescriptionAndSerialNumberExactly) {
    ASSERT_TRUE(d2xx.Add("panel koral, metrona", "LOWER", 1));
    ASSERT_TRUE(d2xx.Add("PANEL KORAL, METRONA", "UPPER", 2));
    ASSERT_TRUE(d2xx.Add("Panel Koral, Metrona ", "BLANK", 3));
    ASSERT_TRUE(d2xx.Add(kPanel, "P12", 4));
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 5));
    const SpecCase cases[] = {
        {"Panel Koral, Metrona/", 0, 4},
        {"Panel Koral, Metrona", 0, 4},  // no slash: no serial number
        {"Panel Koral, Metrona/P1", 0, 5},
        {"Panel Koral, Metrona/p1", ERROR_FILE_NOT_FOUND, 0},
        {"Panel Koral, Metrona/P", ERROR_FILE_NOT_FOUND, 0},
        {"Panel Koral, Metrona/LOWER", ERROR_FILE_NOT_FOUND, 0},
        {"panel koral, metrona/", 0, 1},
        {"Panel Koral/", ERROR_FILE_NOT_FOUND, 0},
        {"/", ERROR_FILE_NOT_FOUND, 0},
    };
    for (const SpecCase& c : cases) {
        CFtd2xx wrapper;
        EXPECT_EQ(wrapper.OpenBySpec(c.spec), c.error) << c.spec;
        EXPECT_EQ(wrapper.IsDeviceOpen(), c.error == 0) << c.spec;
        if (c.error == 0) {
            EXPECT_TRUE(d2xx.IsOpen(c.location)) << c.spec;
        }
    }
}

TEST_F(UsbPortTest, ADescriptionInOtherLetterCaseNeverOpensAndThePortKeepsLooking) {
    ASSERT_TRUE(d2xx.Add("panel koral, metrona", "P1", 1));
    CCountingUsbPort port;
    port.Configure(&sink, 0, "");
    ASSERT_TRUE(port.Start());
    const long listCalls = d2xx.ListCalls();
    ASSERT_TRUE(WaitUntil([&] { return d2xx.ListCalls() >= listCalls + 3; }));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(d2xx.OpenCount(1), 0);

    // Plugged in later, the panel is found by the next attempt.
    ASSERT_TRUE(d2xx.Add(kPanel, "P2", 2));
    ASSERT_TRUE(WaitUntil([&] { return port.IsOpen(); }));
    EXPECT_TRUE(d2xx.IsOpen(2));
}

TEST_F(UsbPortTest, AMissingLibraryLeavesThePortClosedAndListingFails) {
    CCountingUsbPort port(kMissingLibrary);
    port.Configure(&sink, 0, "");
    ASSERT_TRUE(port.Start());
    ASSERT_TRUE(WaitUntil([&] { return port.opens.load() >= 3; }));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.IsLoaded());
    port.Write(BuildRequestFrame(REQ_PANEL_IDENT, {}, {}));  // waits; nothing breaks

    CFtd2xx wrapper(kMissingLibrary);
    EXPECT_EQ(wrapper.Load(), ERROR_MOD_NOT_FOUND);
    std::vector<std::string> serialNumbers{"kept"};
    EXPECT_FALSE(wrapper.ListSerialNumbers(serialNumbers));
    EXPECT_EQ(serialNumbers, std::vector<std::string>{"kept"});
    EXPECT_NE(wrapper.OpenBySpec("Panel Koral, Metrona/"), 0);
}

TEST_F(UsbPortTest, ALibraryWithoutAllNineteenEntryPointsIsRefused) {
    CFtd2xx wrapper(KORAL_TEST_D2XX_DIR "/libftd2xx_incomplete.so");
    EXPECT_EQ(wrapper.Load(), ERROR_PROC_NOT_FOUND);
    EXPECT_FALSE(wrapper.IsLoaded());
    std::vector<std::string> serialNumbers;
    EXPECT_FALSE(wrapper.ListSerialNumbers(serialNumbers));

    CFtd2xx complete(KORAL_TEST_D2XX_DIR "/libftd2xx.so");
    EXPECT_EQ(complete.Load(), 0);
}

TEST_F(UsbPortTest, ListingShowsEveryDeviceThatHasASerialNumberThenReleasesTheLibrary) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    ASSERT_TRUE(d2xx.Add("FT232R USB UART", "A5XK", 2));
    ASSERT_TRUE(d2xx.Add("No serial", "", 3));
    ASSERT_TRUE(d2xx.Add(kPanel, "H1", 4));
    ASSERT_TRUE(d2xx.Add(kPanel, "0123456789ABCDEF", 5));  // fills its field, no terminating zero
    d2xx.Hold(4, true);

    CUSBPort lister;
    std::vector<std::string> serialNumbers{"earlier"};
    ASSERT_TRUE(lister.ListSerialNumbers(serialNumbers));
    EXPECT_EQ(serialNumbers, (std::vector<std::string>{"earlier", "P1", "A5XK", "H1", "0123456789ABCDEF"}));
    EXPECT_FALSE(lister.IsLoaded());

    d2xx.Fail("FT_GetDeviceInfoList", d2xx::FT_IO_ERROR);
    std::vector<std::string> none;
    EXPECT_FALSE(lister.ListSerialNumbers(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(UsbPortTest, AFailingPreparationClosesTheDeviceAgainAndTheNextAttemptOpensIt) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    d2xx.Fail("FT_SetChars", d2xx::FT_IO_ERROR);
    CFtd2xx wrapper;
    EXPECT_EQ(wrapper.OpenBySpec("Panel Koral, Metrona/"), static_cast<int>(d2xx::FT_IO_ERROR));
    EXPECT_FALSE(wrapper.IsDeviceOpen());
    EXPECT_FALSE(d2xx.IsOpen(1));
    EXPECT_EQ(d2xx.Line(1).dtr, 0);

    CCountingUsbPort port;
    port.Configure(&sink, 0, "");
    ASSERT_TRUE(port.Start());
    ASSERT_TRUE(WaitUntil([&] { return port.opens.load() >= 2; }));
    EXPECT_FALSE(port.IsOpen());
    d2xx.Fail("FT_SetChars", 0);
    ASSERT_TRUE(WaitUntil([&] { return port.IsOpen(); }));
    EXPECT_TRUE(d2xx.IsOpen(1));
}

TEST_F(UsbPortTest, ACloseTheLibraryRefusesKeepsTheHandle) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    CFtd2xx wrapper;
    ASSERT_EQ(wrapper.OpenBySpec("Panel Koral, Metrona/P1"), 0);
    d2xx.Fail("FT_Close", d2xx::FT_IO_ERROR);
    EXPECT_EQ(wrapper.Close(false), static_cast<int>(d2xx::FT_IO_ERROR));
    EXPECT_TRUE(wrapper.IsDeviceOpen());
    d2xx.Fail("FT_Close", 0);
    EXPECT_EQ(wrapper.Close(false), 0);
    EXPECT_FALSE(wrapper.IsDeviceOpen());
    EXPECT_FALSE(d2xx.IsOpen(1));
}

TEST_F(UsbPortTest, SetLineAppliesWhatTheChipCanDoAndRefusesTheRest) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    CFtd2xx wrapper;
    EXPECT_EQ(wrapper.SetLine(kPanelLineSettings), ERROR_INVALID_HANDLE) << "no device open";
    ASSERT_EQ(wrapper.OpenBySpec("Panel Koral, Metrona/"), 0);

    ASSERT_EQ(wrapper.SetLine({19200, 2, 1, 1, 2}), 0);
    const test::VirtualUsbLine line = d2xx.Line(1);
    EXPECT_EQ(line.baudRate, 19200u);
    EXPECT_EQ(line.wordLength, d2xx::FT_BITS_7);
    EXPECT_EQ(line.parity, d2xx::FT_PARITY_EVEN);
    EXPECT_EQ(line.stopBits, d2xx::FT_STOP_BITS_2);
    EXPECT_EQ(line.flow, d2xx::FT_FLOW_RTS_CTS);

    for (const LineSettings& refused : {LineSettings{9600, 0, 0, 0, 1}, LineSettings{9600, 1, 0, 0, 1},
                                        LineSettings{9600, 3, 0, 0, 0}, LineSettings{9600, 3, 3, 0, 1}}) {
        EXPECT_EQ(wrapper.SetLine(refused), ERROR_INVALID_PARAMETER);
    }
}

TEST_F(UsbPortTest, TransfersNeedAnOpenDeviceAndShortReadsTimeOut) {
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 1));
    CQueueStream stream;
    d2xx.Remove(1);
    ASSERT_TRUE(d2xx.Add(kPanel, "P1", 2, &stream));
    CFtd2xx wrapper;
    std::uint8_t buffer[4] = {};
    int count = 1;
    EXPECT_EQ(wrapper.Read(count, buffer, 10), ERROR_INVALID_HANDLE);
    EXPECT_EQ(wrapper.Write(1, buffer, 10), ERROR_INVALID_HANDLE);

    ASSERT_EQ(wrapper.OpenBySpec("Panel Koral, Metrona/P1"), 0);
    stream.Queue("xy");
    count = 4;
    EXPECT_EQ(wrapper.Read(count, buffer, 20), ERROR_TIMEOUT);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(wrapper.Write(3, reinterpret_cast<const std::uint8_t*>("abc"), 200), 0);
    EXPECT_EQ(stream.Received(), "abc");
    d2xx.Remove(2);
}

// --- the reader over USB -----------------------------------------------------------

class UsbPanelTest : public UsbPortTest {
protected:
    void SetUp() override {
        UsbPortTest::SetUp();
        ASSERT_TRUE(d2xx.Add(kPanel, "KP1", kLocation, &panel));
    }
    void TearDown() override { d2xx.Remove(kLocation); }

    void Exchange(CCommPort& port, int request) { test::ExchangeThroughPort(port, sink, decoder, request); }

    static constexpr unsigned kLocation = 0x21;
    CPanelUsbStream panel;
    CKoralDecoder decoder;
};

TEST_F(UsbPanelTest, AnIdentificationAndMeasurementExchangeArrivesWholeAndInOrder) {
    CUSBPort port;
    StartAndWaitOpen(port, "KP1");
    const int requests[] = {REQ_PANEL_IDENT, REQ_ASTER_INFO, REQ_CLOCK_READ, REQ_ASTER_MEASURE, REQ_PRESSURE_EXT};
    for (const int request : requests) {
        Exchange(port, request);
    }
    EXPECT_EQ(decoder.m_firmwareVersion, 218);
    EXPECT_EQ(decoder.m_panelSerial, 4321);
    EXPECT_DOUBLE_EQ(decoder.m_temp1, 21.37);
    EXPECT_DOUBLE_EQ(decoder.m_pressure, 1013.2);
    panel.WithPanel([&](sim::CVirtualPanel& p) {
        EXPECT_EQ(p.RequestLog(), std::vector<int>(std::begin(requests), std::end(requests)));
    });
    // The opening, the first read and the first write set the time limits;
    // after that only a change of the read limit sets them again, never a
    // write: between the wait for a burst and the taking of its waiting bytes,
    // back to the rest of the silent period after a burst, and to a whole
    // period after each request.
    EXPECT_LE(d2xx.TimeoutCalls(kLocation),
              3 + 2 * static_cast<int>(sink.Bursts().size()) + static_cast<int>(std::size(requests)));
}

TEST_F(UsbPanelTest, DestroyingAPortWhoseReaderIsBlockedInAReadReturnsPromptlyAndDropsTheLines) {
    auto port = std::make_unique<CUSBPort>();
    StartAndWaitOpen(*port, "");
    const long reads = d2xx.ReadCalls(kLocation);
    ASSERT_TRUE(WaitUntil([&] { return d2xx.ReadCalls(kLocation) >= reads + 2; }));

    const auto start = Clock::now();
    port.reset();
    const long long elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("destruction took %lld ms\n", elapsedMs);
    EXPECT_LT(elapsedMs, 1000);
    EXPECT_FALSE(d2xx.IsOpen(kLocation));
    EXPECT_EQ(d2xx.Line(kLocation).dtr, 0);
    EXPECT_EQ(d2xx.Line(kLocation).rts, 0);
}

// Unplugged and plugged in again (at a new place on the bus): the port
// closes the lost device, looks for the panel again by itself and carries on
// with the request that waited meanwhile.
TEST_F(UsbPanelTest, AfterThePanelIsUnpluggedThePortFindsItAgainWhenItIsBack) {
    CCountingUsbPort port;
    StartAndWaitOpen(port, "");
    Exchange(port, REQ_PANEL_IDENT);

    d2xx.Remove(kLocation);
    ASSERT_TRUE(WaitUntil([&] { return !port.IsOpen(); }));
    const std::size_t from = sink.Count();
    port.Write(BuildRequestFrame(REQ_CLOCK_READ, {}, {}));
    const int opens = port.opens.load();
    ASSERT_TRUE(WaitUntil([&] { return port.opens.load() >= opens + 1; }));
    EXPECT_FALSE(port.IsOpen()) << "no panel to open while it is away";

    CPanelUsbStream replugged;
    ASSERT_TRUE(d2xx.Add(kPanel, "KP1", kLocation + 1, &replugged));
    ASSERT_TRUE(WaitUntil([&] { return port.IsOpen(); }));
    EXPECT_EQ(d2xx.OpenCount(kLocation + 1), 1);
    ASSERT_TRUE(sink.WaitForSuffix("\r\n", from)) << "the waiting request went out when the panel came back";
    const std::string line = sink.Bytes().substr(from);
    EXPECT_EQ(decoder.DecodeReply(line.data(), static_cast<int>(line.size()), REQ_CLOCK_READ), 1) << line;
    port.Configure(&sink, 4, "");  // lets the device go before the test library drops it
    d2xx.Remove(kLocation + 1);
}

}  // namespace
}  // namespace koral
