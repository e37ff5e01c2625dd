// koral-cli: the Koral panel from the command line, for machines without a
// screen and for scripts: ports, info, read, record and serve (several
// panels, MQTT, Modbus TCP), download, clock.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CliApp.h"
#include "CliOptions.h"
#include "Journal.h"
#include "MqttClient.h"
#include "app/StandardOptions.h"
#include "platform/SettingsFolder.h"
#include "trace/WireTrace.h"

int main(int argc, char** argv) {
    using namespace koral::cli;
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        Log(Priority::Error, error + " (see --help)");
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(CliUsage(MqttAvailable()).c_str(), stdout);
        std::printf("\nSettings file: %s/koralcfg.ini\n", koral::SettingsFolderFor(koral::ThisProgramFolder()).c_str());
        return kExitOk;
    }
    if (options.version) {
        std::printf("%s%s\n", koral::VersionLine("koral-cli").c_str(), MqttAvailable() ? "" : " (without MQTT)");
        return kExitOk;
    }
    // The stop signals are read by the loop: blocked before any thread starts,
    // so the port's reader and the MQTT thread never take them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A broker that closes the connection must not end the program.
    signal(SIGPIPE, SIG_IGN);

    // KORAL_TRACE=FILE or - : the wire trace, as for the program.
    koral::StartTraceFromEnvironment();
    CCliApp app(options);
    return app.Run();
}
