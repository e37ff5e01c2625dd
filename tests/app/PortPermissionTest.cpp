// A serial device the user may not open is told apart from one that is
// missing, so the window can say what to do about it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/PortPermission.h"
#include "common/TempFolder.h"
#include "link/SerialPort.h"
#include "resources/StringTable.h"

namespace koral {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(PortPermission, OnlyALackOfPermissionCounts) {
    struct Case {
        int error;
        bool permission;
    };
    const Case cases[] = {{EACCES, true}, {EPERM, true}, {0, false},      {ENOENT, false},
                          {EBUSY, false}, {EIO, false},  {ENODEV, false}, {ENXIO, false}};
    for (const Case& c : cases) EXPECT_EQ(IsPermissionError(c.error), c.permission) << c.error;
}

// COM7 bound in a ports folder of the test to a device node (a plain file
// stands in for it) that the user may not open, then to one that is missing.
TEST(PortPermission, SerialPortWithoutPermissionReportsIt) {
    TempFolder folder;
    const fs::path ports = folder.Path() / "ports";
    fs::create_directory(ports);
    const fs::path device = folder.Path() / "ttyUSB0";
    test::WriteFile(device.string(), "");
    ::setenv("KORAL_PORTS_DIR", ports.c_str(), 1);
    test::AsOrdinaryUser(folder, [&] {
        // Bound here: handing the folder over cannot follow a dangling link.
        fs::create_symlink(device, ports / "COM7");
        fs::create_symlink(folder.Path() / "gone", ports / "COM8");
        fs::permissions(device, fs::perms::none);
        CSerialPort denied;
        denied.Configure(nullptr, 7, "");
        EXPECT_FALSE(denied.Open());
        EXPECT_EQ(denied.m_openError, EACCES);
        EXPECT_TRUE(IsPermissionError(denied.m_openError));

        CSerialPort missing;
        missing.Configure(nullptr, 8, "");
        EXPECT_FALSE(missing.Open());
        EXPECT_EQ(missing.m_openError, ENOENT);
        EXPECT_FALSE(IsPermissionError(missing.m_openError));
    });
    ::unsetenv("KORAL_PORTS_DIR");
}

TEST(PortPermission, TheMessageSaysWhatToDoInBothLanguages) {
    for (UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
        const std::string text(TextOf(IDS_PORT_PERMISSION_DENIED, language));
        EXPECT_NE(text.find("dialout"), std::string::npos) << text;
        EXPECT_NE(text.find("adduser"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace koral
