// The whole program with its real Qt timers against the virtual panel served
// on a pseudo-terminal as COM7: after the settle period the rows show the
// panel's values, and the configuration is written when the window closes.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "GuiHarness.h"
#include "PtyPanelServer.h"
#include "app/IniEx.h"
#include "app/ui/KoralApp.h"

namespace koral::test {
namespace {

using Q = Quantity;

// What the window showed at the moments the test looked.
struct Observed {
    bool sawSettlePeriod = false;      // link up, settle timer running
    bool rowsWaitedDuringSettle = true;
    bool valuesArrived = false;
    std::string status;
    std::map<Q, std::string> rows;
    std::map<Q, bool> visible;
    std::string clock;
};

TEST(EndToEnd, TheProgramShowsTheSimulatorsValuesAfterTheSettlePeriod) {
    TempFolder dir;
    const std::string portsDir = dir.File("ports");
    ::setenv("KORAL_PORTS_DIR", portsDir.c_str(), 1);

    sim::CVirtualPanel panel;
    panel.SetPacing(sim::Pacing::Baud9600);
    sim::CPtyPanelServer server(panel);
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.RegisterComPort(portsDir, 7)) << server.LastError();
    WriteFile(dir.File("koralcfg.ini"), "[GENERAL]\r\nLANGUAGE=pl\r\nPORT_TYPE=0\r\nPORT_NR=7\r\n");

    CScriptedMessageService messages;
    int portDialogs = 0;
    Observed seen;
    KoralAppOptions options;
    options.programDir = dir.Path().string();
    options.services.messages = &messages;
    options.services.runPortDialog = [&portDialogs](QWidget*, const PortChoice&) {
        ++portDialogs;
        return std::optional<PortChoice>();
    };
    options.services.decimalPoint = [] { return std::string("."); };
    options.onShown = [&seen](CKoralDlg& window) {
        // Looks at the window every 100 ms until the values are there, for
        // at most a minute; never assumes how long anything takes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&seen, &window, poll, deadline] {
            const CLiveDisplay& display = window.Display();
            if (display.LinkUp() && display.SettleRunning()) {
                seen.sawSettlePeriod = true;
                for (Q q : kAllQuantities) {
                    if (display.Row(q).IsValueShown()) seen.rowsWaitedDuringSettle = false;
                }
            }
            seen.valuesArrived = display.ValuesLive() && display.Row(Q::Temp1).IsValueShown();
            if (!seen.valuesArrived && std::chrono::steady_clock::now() < deadline) return;
            poll->stop();
            seen.status = window.StatusText().toStdString();
            seen.clock = window.ClockText().toStdString();
            for (Q q : kAllQuantities) {
                seen.rows[q] = window.RowWidget(q)->ValueAreaText().toStdString();
                seen.visible[q] = window.RowWidget(q)->isVisible();
            }
            window.accept();
        });
        poll->start(100);
    };

    CKoralApp app;
    char name[] = "koral";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app.Run(1, argv, std::move(options)), 0);
    ::unsetenv("KORAL_PORTS_DIR");

    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(portDialogs, 0);
    EXPECT_TRUE(seen.sawSettlePeriod);
    EXPECT_TRUE(seen.rowsWaitedDuringSettle) << "no value is shown during the settle period";
    ASSERT_TRUE(seen.valuesArrived) << "status: " << seen.status;
    EXPECT_EQ(seen.status.rfind("Pomiar OK. ", 0), 0u) << seen.status;
    EXPECT_NE(seen.clock, "");
    EXPECT_EQ(seen.rows[Q::Temp1], "21.37 °C");
    EXPECT_EQ(seen.rows[Q::Humidity], "45.7 %");
    EXPECT_EQ(seen.rows[Q::Pressure], "1013.2 hPa");
    EXPECT_EQ(seen.rows[Q::DewPoint], "9.1 °C");
    EXPECT_EQ(seen.rows[Q::Vapour], "11250 ppm");
    EXPECT_FALSE(seen.visible[Q::Temp2]);

    CIniEx ini;
    ASSERT_TRUE(ini.Open(dir.File("koralcfg.ini"), false, false, true));
    EXPECT_EQ(ini.GetValue("GENERAL", "PORT_NR", ""), "7");
    EXPECT_EQ(ini.GetValue("GENERAL", "PORT_TYPE", ""), "0");
    EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "pl");
    EXPECT_EQ(SectionHeaders(ReadFile(dir.File("koralcfg.ini"))),
              (std::vector<std::string>{"GENERAL", "TEMP1", "TEMP2", "RH", "PRESSURE", "DP", "WB", "LOG"}));
}

}  // namespace
}  // namespace koral::test
