// One run of koral-cli: reads the configuration, opens the port(s), runs the
// command on the poll loop until it is done, a deadline passes or a stop
// signal comes, and gives the exit code. `record` and `serve` run one
// CPanelRunner per panel on the one loop, with the Modbus server beside them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "CliSession.h"
#include "ModbusServer.h"
#include "PanelRunner.h"
#include "loop/LoopTimers.h"
#include "loop/PollLoop.h"
#include "resources/TimerIds.h"

namespace koral::cli {

class CCliApp {
public:
    explicit CCliApp(CliOptions options);
    ~CCliApp();
    CCliApp(const CCliApp&) = delete;
    CCliApp& operator=(const CCliApp&) = delete;

    // Runs the command; the stop signals must already be blocked in every thread.
    int Run();

private:
    int RunPorts();
    bool Prepare(int& exitCode);
    bool ReadSettings(const std::string& path, bool named, int& exitCode);
    void WatchStopSignals();
    void OnStopSignal(int signal);
    void ArmDeadline(int seconds);
    void Fail(int code, const std::string& message);
    void Finish(int code);

    // record and serve
    int RunPanels(std::vector<PanelPlan> plans, bool service, const std::optional<ModbusListen>& modbus);

    // the commands of one panel
    int RunCommand();
    void StartInfo();
    void StartRead();
    void StartDownload();
    void StartClock();
    void OnDisplayUpdated(bool dataValid);
    void PrintInfo();
    void PrintValues();
    void OnDownloadProgress(int done, int pages);
    void OnDownloadFinished();

    CliOptions m_options;
    RunnerContext m_context;
    PortSpec m_port;
    std::string m_configText;  // serve: its file

    CPollLoop m_loop;
    CLoopTimers m_timers{m_loop};
    std::unique_ptr<CTimerView> m_ownTimers;  // the deadline
    std::unique_ptr<CCliSession> m_session;
    std::vector<std::unique_ptr<CPanelRunner>> m_runners;
    std::unique_ptr<CModbusServer> m_modbus;
    int m_signalFd = -1;
    bool m_linkSeen = false;  // a valid cycle has come since the start
    bool m_started = false;   // the command's exchange has been started
    int m_lastPercent = -1;
    bool m_progressOnTerminal = false;
};

}  // namespace koral::cli
