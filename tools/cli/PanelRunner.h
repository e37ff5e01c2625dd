// One panel of `record` or `serve`: its session on the shared poll loop, its
// recording files, its MQTT publishing and commands, its Modbus registers,
// and its lines in the journal (link lost and back, the panel identified, the
// files opened, MQTT connected or lost). What goes wrong with one panel is
// reported and stays with it: the others go on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CliOptions.h"
#include "CliSession.h"
#include "Journal.h"
#include "ModbusRegisters.h"
#include "MqttBridge.h"
#include "PublishedValues.h"
#include "record/RecordingSettings.h"

namespace koral::cli {

// What one panel does.
struct PanelPlan {
    PortSpec port;
    std::string csvPath;
    std::string trdPath;
    int intervalSeconds = 0;  // 0: the configuration's
    std::optional<int> separator;
    int modbusUnit = 0;  // 0: not served
};

// What every panel shares.
struct RunnerContext {
    UiLanguage language = UiLanguage::English;
    std::string decimalPoint = ".";
    RecordingSettings recording;  // columns and interval of the configuration
    bool memoryDewPoint = true;
    bool memoryVapour = true;
    std::optional<MqttOptions> mqtt;
    std::string mqttPassword;
    int firstConnectTimeoutSeconds = 30;
    std::string stateDirectory;  // where the download command writes
};

class CPanelRunner {
public:
    CPanelRunner(CPollLoop& loop, CLoopTimers& timers, const RunnerContext& context, PanelPlan plan);
    ~CPanelRunner();
    CPanelRunner(const CPanelRunner&) = delete;
    CPanelRunner& operator=(const CPanelRunner&) = delete;

    // Opens the port and the files and starts polling. With `keepTrying` a
    // port that cannot be opened yet is waited for. False (with the exit
    // code the failure has and a line said) when the panel cannot start.
    bool Start(bool keepTrying, int& exitCode);
    // Ends the recording and says "offline".
    void Stop();

    const PanelPlan& Plan() const { return m_plan; }
    CCliSession& Session() { return *m_session; }
    ModbusRegisters Registers() const;

    // A failure that ends the program where one panel is all there is (the
    // broker unreachable, a file that cannot be written).
    std::function<void(int exitCode, const std::string& message)> onFatal;

private:
    void OnDisplayUpdated(bool dataValid);
    void OnCommand(const std::string& name, const std::string& payload);
    void SetClock();
    void Download(const std::string& format);
    void OnDownloadFinished();
    void Finish(bool ok, const std::string& message, const std::string& file = {});
    void Say(Priority priority, const std::string& text) const;
    bool StartMqtt(int& exitCode);

    CPollLoop& m_loop;
    const RunnerContext& m_context;
    PanelPlan m_plan;
    std::unique_ptr<CCliSession> m_session;
    std::unique_ptr<CMqttBridge> m_mqtt;
    bool m_linkUp = false;
    bool m_linkEverUp = false;
    int m_identifiedSerial = -1;
    int m_identifiedFirmware = -1;
    // The command running for MQTT ("" when none), and the file of a download.
    std::string m_command;
    std::string m_downloadFile;
    std::string m_downloadFormat;
    bool m_stopped = false;
};

}  // namespace koral::cli
