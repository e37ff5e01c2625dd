// The recording interval from the configuration: a zero, negative or huge
// value would flood the file or never record, so it is brought into range
// when the configuration is read.
#include <gtest/gtest.h>

#include <fstream>

#include "app/IniEx.h"
#include "app/KoralSettings.h"
#include "common/TempFolder.h"

namespace koral {
namespace {

TEST(RecordingConfiguration, TheIntervalIsClampedWhenLoading) {
    struct Case {
        const char* value;
        int interval;
    };
    const Case cases[] = {
        {"60", 60}, {"0", 1}, {"-5", 1}, {"1", 1}, {"86399", 86399}, {"86400", 86399}, {"2147483647", 86399},
        {"abc", 1},  // not a number reads as 0
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string path = folder.File("koralcfg.ini");
        std::ofstream(path, std::ios::binary) << "[LOG]\r\nFILE_INTERVAL=" << c.value << "\r\n";
        CIniEx ini;
        ASSERT_TRUE(ini.Open(path, false, false, true));
        KoralSettings settings;
        LoadSettings(ini, settings);
        EXPECT_EQ(settings.m_interval, c.interval);
    }
}

}  // namespace
}  // namespace koral
