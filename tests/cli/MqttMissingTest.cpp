// Built instead of the broker tests when koral-cli has no MQTT (no
// libmosquitto): says so in the test report.
#include <gtest/gtest.h>

TEST(CliMqtt, NeedsLibmosquitto) {
    GTEST_SKIP() << "koral-cli was built without libmosquitto (Debian package libmosquitto-dev)";
}
