// One run of koral-cli: reads the configuration, opens the port, runs the
// command on the poll loop until it is done, a deadline passes or a stop
// signal comes, and gives the exit code.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CliOptions.h"
#include "CliSession.h"
#include "MqttBridge.h"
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
    void WatchStopSignals();
    void OnStopSignal(int signal);
    void ArmDeadline(int seconds);
    void Fail(int code, const std::string& message);
    void Finish(int code);

    void StartInfo();
    void StartRead();
    void StartRecord(int& exitCode);
    void StartDownload();
    void StartClock();

    void OnDisplayUpdated(bool dataValid);
    void PrintInfo();
    void PrintValues();
    void OnDownloadProgress(int done, int pages);
    void OnDownloadFinished();

    CliOptions m_options;
    UiLanguage m_language = UiLanguage::English;
    std::string m_decimalPoint = ".";
    bool m_memoryDewPoint = true;
    bool m_memoryVapour = true;
    RecordingSettings m_recording;
    PortSpec m_port;

    CPollLoop m_loop;
    std::unique_ptr<CCliSession> m_session;
    std::unique_ptr<CMqttBridge> m_mqtt;
    int m_signalFd = -1;
    bool m_linkSeen = false;  // a valid cycle has come since the start
    bool m_started = false;   // the command's exchange has been started
    int m_lastPercent = -1;
    bool m_progressOnTerminal = false;
};

}  // namespace koral::cli
