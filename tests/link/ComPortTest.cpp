// How COM numbers resolve to devices, and which ports the enumeration finds,
// over trees of our own that stand for /dev, /sys/class/tty and the ports
// folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "common/PortsDir.h"
#include "link/ComPortEnumerator.h"
#include "link/ComPortNames.h"

namespace koral {
namespace {

namespace fs = std::filesystem;

// Checks the three blocks of the fixed table: COM1–32 map to ttyS0–31, COM33–64 to ttyUSB0–31 and
// COM65–96 to ttyACM0–31, while 97, 0 and negative numbers map to an empty name.
TEST(ComPortNamesTest, TheFixedTableCoversSerialUsbAndAcmDevices) {
    const std::pair<int, const char*> cases[] = {
        {1, "ttyS0"},     {32, "ttyS31"}, {33, "ttyUSB0"}, {64, "ttyUSB31"}, {65, "ttyACM0"},
        {96, "ttyACM31"}, {97, ""},       {0, ""},         {-3, ""},
    };
    for (const auto& [number, node] : cases) {
        EXPECT_EQ(FixedComNodeName(number), node) << number;
    }
}

TEST(ComPortNamesTest, AnEntryInThePortsFolderWinsOverTheTable) {
    // This ports folder is never filled by the test, so these paths fall back to the table.
    const ComPortPaths paths{"/ports", "/dev", "/sys/class/tty"};
    test::CPortsDir ports;
    ASSERT_TRUE(ports.Bind(3, "/dev/koral-nowhere"));
    // 400 lies beyond the table, so only the binding makes it resolvable.
    ASSERT_TRUE(ports.Bind(400, "/dev/pts/9"));
    const ComPortPaths bound{ports.Path(), "/dev", "/sys/class/tty"};

    EXPECT_EQ(ResolveComDevice(paths, 3), "/dev/ttyS2");
    EXPECT_EQ(ResolveComDevice(bound, 3), ports.Path() + "/COM3") << "even a dangling binding";
    EXPECT_EQ(ResolveComDevice(bound, 400), ports.Path() + "/COM400");
    // No binding for 40, so the table gives 40 - 33 = 7, that is ttyUSB7.
    EXPECT_EQ(ResolveComDevice(bound, 40), "/dev/ttyUSB7");
    // 401 has neither a binding nor a table entry, which yields an empty path.
    EXPECT_EQ(ResolveComDevice(bound, 401), "");
    EXPECT_EQ(ResolveComDevice(bound, 0), "");
}

TEST(ComPortNamesTest, ThePortsFolderIsTheEnvironmentsOrBesideTheProgram) {
    // readlink does not end the text with a NUL, so the zeroed buffer and the size minus one keep
    // it terminated.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string besideProgram = fs::path(exe).parent_path().string() + "/ports";
    {
        test::CPortsDir ports;  // sets KORAL_PORTS_DIR
        EXPECT_EQ(DefaultPortsDir(), ports.Path());
        EXPECT_EQ(DefaultComPortPaths().portsDir, ports.Path());
    }
    EXPECT_EQ(DefaultPortsDir(), besideProgram);
    // An empty value counts as unset and gives the folder beside the program.
    setenv("KORAL_PORTS_DIR", "", 1);
    EXPECT_EQ(DefaultPortsDir(), besideProgram);
    // Clears the variable so later tests in the process do not inherit it.
    unsetenv("KORAL_PORTS_DIR");
}

TEST(ComPortNamesTest, OnlyPlainComNamesCount) {
    // Only uppercase "COM" followed by digits with no leading zero, in the range 1 to 1024, gives
    // a number; every other name gives 0.
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1}, {"COM1024", 1024}, {"COM1025", 0}, {"COM0", 0}, {"COM01", 0},
        {"com3", 0}, {"COM", 0},        {"COM3x", 0},   {"COMX", 0}, {"XCOM3", 0},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(ComNumberFromName(name), number) << name;
    }
}

TEST(ComPortDescriptionTest, TheComSuffixIsTrimmed) {
    // The suffix goes only when " (COM<digits>)" ends the text, with a space before it; the space
    // goes too, so " (COM12)" becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"USB Serial Port (COM3)", "USB Serial Port"},
        {"Port (COM123)", "Port"},
        {" (COM12)", ""},
        {"Port (COM)", "Port (COM)"},
        {"Port (COM3", "Port (COM3"},
        {"Port(COM3)", "Port(COM3)"},
        {"(COM3)", "(COM3)"},
        {"X (COM1) extra", "X (COM1) extra"},
        {"X (COMa)", "X (COMa)"},
        {"X (LPT1)", "X (LPT1)"},
        {"", ""},
    };
    for (const auto& [description, trimmed] : cases) {
        EXPECT_EQ(TrimComSuffix(description), trimmed) << description;
    }
}

TEST(ComPortDescriptionTest, TheDialogEntryShowsTheDescriptionInParentheses) {
    EXPECT_EQ(FormatComEntry({3, "USB Serial Port"}), "COM3 (USB Serial Port)");
    // An empty description leaves the bare COM name, without parentheses.
    EXPECT_EQ(FormatComEntry({17, ""}), "COM17");
}

// A tree standing for /dev, /sys/class/tty and the ports folder.
class ComEnumerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = folder.Path();
        // Field order is ports folder, device folder, then the kernel's tty class folder, all
        // inside the temporary root.
        paths = ComPortPaths{(root / "ports").string(), (root / "dev").string(), (root / "sys/class/tty").string()};
        fs::create_directories(paths.portsDir);
        fs::create_directories(paths.devDir);
        fs::create_directories(paths.sysClassTty);
    }

    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // Every file written this way ends with a newline.
        std::ofstream(path) << text << "\n";
    }

    // A tty the kernel knows, with its hardware device at `device` (below
    // the tree's devices folder) and a node in the device folder.
    void AddTty(const std::string& node, const std::string& device, const char* type = nullptr) {
        const fs::path deviceDir = root / "sys/devices" / device;
        fs::create_directories(deviceDir);
        const fs::path ttyDir = fs::path(paths.sysClassTty) / node;
        fs::create_directories(ttyDir);
        // The tty's "device" link leads to the hardware folder, which is where the product,
        // interface and driver entries are looked up.
        fs::create_directory_symlink(deviceDir, ttyDir / "device");
        if (type != nullptr) {
            WriteFile(ttyDir / "type", type);
        }
        // The node is an empty regular file, not a character device.
        WriteFile(fs::path(paths.devDir) / node, "");
    }

    test::TempFolder folder;
    fs::path root;
    ComPortPaths paths;
};

TEST_F(ComEnumerationTest, FindsThePresentPortsWithTheirDescriptionsInNumberOrder) {
    // A built-in UART, and a slot reserved for one that is not there.
    AddTty("ttyS0", "pnp0/00:01", "4");
    fs::create_directories(root / "sys/bus/pnp/drivers/serial");
    // The driver link's folder name, "serial", becomes the description of COM1.
    fs::create_directory_symlink(root / "sys/bus/pnp/drivers/serial", root / "sys/devices/pnp0/00:01/driver");
    // Type "0" marks a slot with no UART, so COM2 is absent from the result.
    AddTty("ttyS1", "platform/serial8250/tty/ttyS1", "0");
    // A USB-serial chip: the port sits below the interface, below the device.
    AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
    WriteFile(root / "sys/devices/usb1/1-1/product", "FT232R USB UART");
    AddTty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
    WriteFile(root / "sys/devices/usb1/1-2/product", "USB Serial Port (COM34)");
    // A CDC device with an interface string.
    AddTty("ttyACM0", "usb1/1-3/1-3:1.0");
    WriteFile(root / "sys/devices/usb1/1-3/product", "Pico");
    WriteFile(root / "sys/devices/usb1/1-3/1-3:1.0/interface", "Board CDC");
    // Known to the kernel without a node, and a node the kernel does not know.
    AddTty("ttyACM1", "usb1/1-4/1-4:1.0");
    fs::remove(fs::path(paths.devDir) / "ttyACM1");
    WriteFile(fs::path(paths.devDir) / "ttyUSB2", "");
    // A built-in UART whose number a dangling binding takes away.
    AddTty("ttyS2", "pnp0/00:02", "4");

    test::CPtyPeer peer;
    ASSERT_TRUE(peer.IsValid());
    fs::create_symlink(peer.DevicePath(), fs::path(paths.portsDir) / "COM200");
    // COM5 points at ttyUSB0's node and is listed with the same product description as COM33.
    fs::create_symlink(root / "dev/ttyUSB0", fs::path(paths.portsDir) / "COM5");
    // This dangling binding takes COM3 away from ttyS2, and being dangling it is not listed
    // either.
    fs::create_symlink("/dev/koral-nowhere", fs::path(paths.portsDir) / "COM3");
    fs::create_symlink("/dev/null", fs::path(paths.portsDir) / "COM210");
    WriteFile(fs::path(paths.portsDir) / "COM211", "a plain file");
    WriteFile(fs::path(paths.portsDir) / "notes.txt", "not a port");

    // ttyACM1 (no node), ttyUSB2 (unknown to the kernel), COM210 (/dev/null), COM211 (a plain
    // file) and notes.txt are all left out; the rest come in ascending number order.
    const std::vector<ComPortInfo> expected{
        {1, "serial", true},     {5, "FT232R USB UART"},   {33, "FT232R USB UART"},
        {34, "USB Serial Port"}, {65, "Pico - Board CDC"}, {200, ""},
    };
    EXPECT_EQ(EnumerateComPorts(paths), expected);
}

TEST_F(ComEnumerationTest, WithoutSysfsEveryCandidateIsProbed) {
    // With no kernel folder every node is probed, and this regular file fails as a device, leaving
    // only the pty binding.
    WriteFile(fs::path(paths.devDir) / "ttyS0", "");  // not a character device
    fs::remove_all(paths.sysClassTty);
    test::CPtyPeer peer;
    ASSERT_TRUE(peer.IsValid());
    fs::create_symlink(peer.DevicePath(), fs::path(paths.portsDir) / "COM1024");

    EXPECT_EQ(EnumerateComPorts(paths), (std::vector<ComPortInfo>{{1024, ""}}));
}

TEST_F(ComEnumerationTest, AMissingPortsFolderFindsOnlyTheTable) {
    fs::remove_all(paths.portsDir);
    AddTty("ttyUSB3", "usb1/1-5/1-5:1.0/ttyUSB3");
    // ttyUSB3 is number 33 + 3 = 36; it has no product file, so its description is empty.
    EXPECT_EQ(EnumerateComPorts(paths), (std::vector<ComPortInfo>{{36, ""}}));
}

// Runs against the real machine, so only order and range are checked, not which ports exist.
TEST(ComEnumerationSystemTest, TheSystemsPortsComeInAscendingOrder) {
    const std::vector<ComPortInfo> ports = EnumerateComPorts();
    for (std::size_t i = 1; i < ports.size(); ++i) {
        EXPECT_LT(ports[i - 1].number, ports[i].number);
    }
    for (const ComPortInfo& port : ports) {
        EXPECT_GE(port.number, 1);
        EXPECT_LE(port.number, kComNumberLast);
    }
}

}  // namespace
}  // namespace koral
