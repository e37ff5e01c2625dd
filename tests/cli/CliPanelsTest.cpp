// koral-cli with several virtual panels in one process, and its Modbus TCP
// server read by Debian's mbpoll: each panel records into its own file; one
// panel unplugged and back leaves the others untouched; the registers carry
// the values, the status and the age; bad requests get exceptions or closed
// connections while polling goes on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "CliRun.h"
#include "common/TempFolder.h"

namespace koral::test {
namespace {

using namespace std::chrono_literals;

const std::string kMbpoll = KORAL_MBPOLL;

// What mbpoll read: register number -> value, or the error line.
struct MbpollResult {
    int exitCode = -1;
    std::map<int, std::string> values;
    std::string output;
};

// `writes`: the values to write, which mbpoll takes after the host.
MbpollResult Mbpoll(int port, std::vector<std::string> args, std::vector<std::string> writes = {}) {
    std::vector<std::string> all = {"-m", "tcp", "-1", "-0", "-o", "2", "-p", std::to_string(port)};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("127.0.0.1");
    all.insert(all.end(), writes.begin(), writes.end());
    CChildProgram mbpoll;
    MbpollResult result;
    if (!mbpoll.Launch(kMbpoll, all)) return result;
    result.exitCode = mbpoll.WaitExit(30s);
    result.output = mbpoll.output + mbpoll.errors;
    static const std::regex line(R"(^\[(\d+)\]:\s+(\S+))");
    for (const std::string& l : Lines(mbpoll.output)) {
        std::smatch m;
        if (std::regex_search(l, m, line)) result.values[std::stoi(m[1])] = m[2];
    }
    return result;
}

// The 16-bit input registers 0..25 of `unit`.
MbpollResult ReadUnit(int port, int unit) {
    return Mbpoll(port, {"-a", std::to_string(unit), "-t", "3", "-r", "0", "-c", "26"});
}

class CliPanels : public testing::Test {
protected:
    void SetUp() override {
        if (kMbpoll.empty() || ::access(kMbpoll.c_str(), X_OK) != 0) {
            GTEST_SKIP() << "mbpoll is not installed (Debian package mbpoll)";
        }
    }
    // Waits (bounded) while koral-cli runs until `done` holds.
    bool WaitFor(CChildProgram& cli, const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        const auto deadline = SteadyClock::now() + limit;
        while (!done()) {
            if (SteadyClock::now() > deadline || !cli.Running()) return false;
            cli.ReadUntil([](const std::string&, const std::string&) { return false; }, 200ms);
        }
        return true;
    }

    CPortsDir ports;
    TempFolder folder;
};

// Three panels, the second unplugged and plugged in again: its file gets
// "???" records and its Modbus status says the link is lost, then its values
// come back; the two others record every second throughout, never "???".
TEST_F(CliPanels, OnePanelUnpluggedAndBackLeavesTheOthersUntouched) {
    std::vector<std::unique_ptr<CSimRun>> sims;
    const std::vector<std::string> temperatures = {"21.11", "22.22", "23.33"};
    const std::vector<std::string> scaled = {"2111", "2222", "2333"};
    for (int i = 0; i < 3; ++i) {
        sims.push_back(std::make_unique<CSimRun>());
        ASSERT_TRUE(sims.back()->Start(ports, 21 + i,
                                       {"--instant", "--serial", std::to_string(501 + i), "--temp1", temperatures[i]}));
    }
    const int modbusPort = FreeTcpPort();
    CChildProgram cli;
    ASSERT_TRUE(cli.Launch(
        kCliProgram,
        {"record", "--port", "COM21", "--port", "COM22", "--port", "COM23", "--csv", folder.File("{port}.csv"),
         "--interval", "1s", "--separator", "tab", "--modbus", "127.0.0.1:" + std::to_string(modbusPort)},
        {"LC_ALL=C"}));
    auto csv = [&](int i) { return ReadFile(folder.File("COM" + std::to_string(21 + i) + ".csv")); };
    auto valueLines = [&](int i) {
        const auto lines = Lines(csv(i));
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("\t" + temperatures[static_cast<std::size_t>(i)] + "\t") != std::string::npos;
        });
    };
    ASSERT_TRUE(WaitFor(cli, [&] { return valueLines(0) >= 2 && valueLines(1) >= 2 && valueLines(2) >= 2; }))
        << cli.errors;
    for (int unit = 1; unit <= 3; ++unit) {
        const MbpollResult r = ReadUnit(modbusPort, unit);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.values.at(0), "0") << "fresh, unit " << unit;
        EXPECT_EQ(r.values.at(3), std::to_string(500 + unit)) << "the serial number";
        EXPECT_EQ(r.values.at(10), scaled[static_cast<std::size_t>(unit - 1)]) << "temperature 1 x 100";
    }

    // The second panel goes away.
    ASSERT_EQ(sims[1]->Stop(), 0);
    sims[1].reset();
    const auto before = std::array<long, 3>{valueLines(0), valueLines(1), valueLines(2)};
    ASSERT_TRUE(WaitFor(
        cli, [&] { return cli.errors.find("panel on COM22: the link to the panel is lost") != std::string::npos; },
        90s))
        << cli.errors;
    // Values a few seconds old were still recorded; none since they went stale.
    const long lostAt = valueLines(1);
    const MbpollResult lost = ReadUnit(modbusPort, 2);
    ASSERT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_EQ(lost.values.at(0), "2") << "link lost";
    EXPECT_EQ(lost.values.at(10), "32768") << "no number: the error code";
    EXPECT_GE(std::stoi(lost.values.at(1)), 20) << "the age of the last values";
    EXPECT_EQ(ReadUnit(modbusPort, 1).values.at(0), "0") << "the others stay fresh";
    EXPECT_NE(Lines(csv(1)).back().find("???"), std::string::npos) << "the lost panel records ???";

    // ... and comes back.
    sims[1] = std::make_unique<CSimRun>();
    ASSERT_TRUE(sims[1]->Start(ports, 22, {"--instant", "--serial", "502", "--temp1", "22.22"}));
    ASSERT_TRUE(WaitFor(
        cli, [&] { return valueLines(1) > lostAt; }, 90s))
        << cli.errors;
    EXPECT_NE(cli.errors.find("panel on COM22: the link is back"), std::string::npos) << cli.errors;

    ASSERT_TRUE(cli.Kill(SIGTERM));
    EXPECT_EQ(cli.WaitExit(), 0) << cli.errors;
    for (int i : {0, 2}) {
        const auto lines = Lines(csv(i));
        ASSERT_GT(lines.size(), 3u);
        // After the first record (written as the settle period ends) every
        // line has the panel's value: the other panel's trouble never reached it.
        for (std::size_t n = 2; n < lines.size(); ++n) {
            EXPECT_EQ(lines[n].find("???\t???\t???"), std::string::npos) << "panel " << i << " line " << n;
            EXPECT_NE(lines[n].find(temperatures[static_cast<std::size_t>(i)]), std::string::npos) << lines[n];
        }
        EXPECT_GT(valueLines(i), before[static_cast<std::size_t>(i)] + 20) << "recorded every second meanwhile";
    }
}

// mbpoll against one virtual panel: the values (scaled and float), and the
// requests a building system may get wrong.
TEST_F(CliPanels, ModbusAnswersMbpollAndRefusesWhatItCannotDo) {
    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 24, {"--instant", "--temp1", "-5.25", "--rh", "45.26", "--pressure", "1002.35"}));
    const int modbusPort = FreeTcpPort();
    CChildProgram cli;
    ASSERT_TRUE(cli.Launch(kCliProgram, {"record", "--port", "COM24", "--modbus", std::to_string(modbusPort)}));
    ASSERT_TRUE(WaitFor(cli, [&] {
        const MbpollResult r = ReadUnit(modbusPort, 1);
        return r.exitCode == 0 && r.values.count(0) && r.values.at(0) == "0";
    })) << cli.errors;

    const MbpollResult scaled = ReadUnit(modbusPort, 1);
    EXPECT_EQ(scaled.values.at(10), "65011") << "-5.25 x 100 as a signed register: " << scaled.output;
    EXPECT_EQ(scaled.values.at(11), "32768") << "no second temperature";
    EXPECT_EQ(scaled.values.at(21), "3") << "absent";
    EXPECT_EQ(scaled.values.at(12), "4530") << "humidity as the row shows it (45.3) x 100";
    EXPECT_EQ(scaled.values.at(13), "10024") << "pressure x 10";
    const MbpollResult floats = Mbpoll(modbusPort, {"-a", "1", "-t", "3:float", "-B", "-r", "30", "-c", "4"});
    ASSERT_EQ(floats.exitCode, 0) << floats.output;
    EXPECT_EQ(floats.values.at(30), "-5.25");
    EXPECT_EQ(floats.values.at(34), "45.3");
    EXPECT_EQ(floats.values.at(36), "1002.4");

    struct Refused {
        std::vector<std::string> args;
        std::vector<std::string> writes;
        std::string message;
    };
    for (const Refused& r : std::vector<Refused>{
             {{"-a", "2", "-t", "3", "-r", "0", "-c", "1"}, {}, "Gateway path unavailable"},
             {{"-a", "1", "-t", "3", "-r", "40", "-c", "10"}, {}, "Illegal data address"},
             {{"-a", "1", "-t", "4", "-r", "0", "-c", "1"}, {}, "Illegal function"},  // holding registers
             {{"-a", "1", "-t", "4", "-r", "0"}, {"7"}, "Illegal function"},          // a register written
             {{"-a", "1", "-t", "0", "-r", "0"}, {"1"}, "Illegal function"},          // a coil written
         }) {
        const MbpollResult result = Mbpoll(modbusPort, r.args, r.writes);
        EXPECT_NE(result.output.find(r.message), std::string::npos) << r.args[3] << "\n" << result.output;
    }

    // Frames no Modbus client sends, and a hundred clients that connect and drop.
    auto connectTo = [&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(modbusPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    const std::vector<std::vector<std::uint8_t>> junk = {
        {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x04, 0x00},                    // truncated, then closed
        {0x00, 0x01, 0x12, 0x34, 0x00, 0x06, 0x01, 0x04, 0x00, 0x00, 0x00, 0x01},  // not Modbus TCP
        {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x01},                                // a length no frame has
        {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n', '\r', '\n'},
    };
    for (const auto& frame : junk) {
        const int fd = connectTo();
        ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
        ::close(fd);
    }
    std::vector<int> open;
    for (int i = 0; i < 100; ++i) {
        open.push_back(connectTo());
        if (open.size() == 10) {
            for (const int fd : open) ::close(fd);
            open.clear();
        }
    }
    // A client that sends half a frame and waits holds up nobody.
    const int stalled = connectTo();
    const std::uint8_t half[] = {0x00, 0x07, 0x00, 0x00, 0x00, 0x06, 0x01};
    ASSERT_EQ(::send(stalled, half, sizeof half, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof half));
    const MbpollResult after = ReadUnit(modbusPort, 1);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.values.at(0), "0") << "polling went on";
    EXPECT_LE(std::stoi(after.values.at(1)), 5) << "the values are a few seconds old at most";
    ::close(stalled);

    // Forty clients that connect and never speak (building systems that lost
    // power) take every place, and a client that asks still gets its answer.
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) silent.push_back(connectTo());
    const MbpollResult past = ReadUnit(modbusPort, 1);
    EXPECT_EQ(past.exitCode, 0) << past.output;
    for (const int fd : silent) ::close(fd);

    ASSERT_TRUE(cli.Kill(SIGTERM));
    EXPECT_EQ(cli.WaitExit(), 0) << cli.errors;
}

}  // namespace
}  // namespace koral::test
