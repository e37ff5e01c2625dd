/*
 * Drives one panel through a CCliSession and routes the session's events to the log, the recorder,
 * an optional MQTT bridge and the commands that arrive over MQTT. Start sets up recording, checks
 * that each output file opens, opens the port, starts the bridge and only then starts the session.
 * Every display update reports changes in the link and the identity, then hands an MqttCycle to
 * the bridge. m_command holds the one command in flight, so only one runs at a time; Finish logs
 * its result, publishes it and clears m_command.
 */
#include "PanelRunner.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/StandardOptions.h"
#include "display/ProbeConfiguration.h"
#include "memory/MemoryExport.h"
#include "record/RecordFile.h"
#include "resources/StringTable.h"
#include "resources/TimerIds.h"
#include "settings/ClockSettings.h"

namespace koral::cli {
namespace {

// Local time as fixed-width digits, so the download files of one panel sort by time.
std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// The session's callbacks capture this, so the runner must outlive the session; the destructor
// handles that by resetting the session explicitly.
CPanelRunner::CPanelRunner(CPollLoop& loop, CLoopTimers& timers, const RunnerContext& context, PanelPlan plan)
    : m_loop(loop), m_context(context), m_plan(std::move(plan)) {
    m_session = std::make_unique<CCliSession>(loop, timers, context.language, context.decimalPoint);
    m_session->onDisplayUpdated = [this](bool valid) { OnDisplayUpdated(valid); };
    m_session->onOtherTimer = [this](int id) {
        // The bridge's first-connect timer lives on the session's timers, so its firing arrives
        // here.
        if (id == kMqttFirstConnectTimerId && m_mqtt) m_mqtt->OnFirstConnectTimer();
    };
    m_session->onSettleOver = [this] {
        for (const std::string* path : {&m_plan.csvPath, &m_plan.trdPath}) {
            if (!path->empty() && m_session->Recorder().RunningInterval())
                Say(Priority::Info, "recording into " + *path);
        }
    };
    m_session->onRecordingMessage = [this](int stringId) {
        const std::string text(TextOf(stringId, m_context.language));
        // A recording message ends the run with the file-error exit code.
        if (onFatal) onFatal(kExitFileError, m_plan.port.Text() + ": " + text);
    };
    m_session->onRecordingWriteError = [this](int stringId) {
        // A string id of 0 means writing has recovered after an error.
        if (stringId != 0) {
            Say(Priority::Error, std::string(TextOf(stringId, m_context.language)));
        } else {
            Say(Priority::Notice, "the records are written again");
        }
    };
    m_session->onWriteConfirmed = [this] {
        // A confirmed settings write only finishes a clock_set command.
        if (m_command == "clock_set") Finish(true, "the panel's clock is set");
    };
    m_session->onMessage = [this](int stringId) {
        const std::string text(TextOf(stringId, m_context.language));
        // A panel message during clock_set counts as its failure; any other time it is only a
        // warning.
        if (m_command == "clock_set") {
            Finish(false, text);
        } else {
            Say(Priority::Warning, text);
        }
    };
    m_session->onDownloadFinished = [this] { OnDownloadFinished(); };
}

CPanelRunner::~CPanelRunner() {
    // The bridge holds a reference to the session's timers, so it is destroyed before the session.
    m_mqtt.reset();
    m_session.reset();
}

void CPanelRunner::Say(Priority priority, const std::string& text) const {
    Log(priority, "panel on " + m_plan.port.Text() + ": " + text);
}

bool CPanelRunner::Start(bool keepTrying, int& exitCode) {
    RecordingSettings r = m_context.recording;
    r.m_logText = !m_plan.csvPath.empty();
    r.m_logBinary = !m_plan.trdPath.empty();
    r.m_textFileName = m_plan.csvPath;
    r.m_binaryFileName = m_plan.trdPath;
    // An interval of 0 or less keeps the interval from the context's recording settings.
    if (m_plan.intervalSeconds > 0) r.m_interval = m_plan.intervalSeconds;
    // A CSV file gets commas, or semicolons where the decimal mark is a comma
    // (a spreadsheet then reads the numbers unquoted).
    r.m_separator = m_plan.separator.value_or(m_context.decimalPoint == "," ? kSeparatorSemicolon : kSeparatorComma);
    r.m_addComment = false;
    r.m_addSerial = false;
    // Said now rather than after the settle period: each file must open.
    for (const std::string* path : {&r.m_textFileName, &r.m_binaryFileName}) {
        if (path->empty()) continue;
        CRecordFile probe;
        if (!probe.Open(*path)) {
            Log(Priority::Error, "cannot open " + *path + ": " + std::strerror(probe.Error()));
            exitCode = kExitFileError;
            return false;
        }
    }
    m_session->Recorder().SetSettings(r);

    std::string error;
    // With keepTrying, a port that cannot be opened is only a warning and the session waits for
    // it; without it, the run ends with the no-port exit code.
    if (!m_session->OpenPort(m_plan.port, keepTrying, error)) {
        if (!keepTrying) {
            Log(Priority::Error, error);
            exitCode = kExitNoPort;
            return false;
        }
        Say(Priority::Warning, error + "; waiting for it");
    }
    // The bridge exists before the session starts, so the first display update already reaches it.
    if (m_context.mqtt && !StartMqtt(exitCode)) return false;
    m_session->Start();
    return true;
}

bool CPanelRunner::StartMqtt(int& exitCode) {
    std::unique_ptr<IMqttClient> client = MakeMosquittoClient();
    // A build without libmosquitto yields no client; asking for MQTT then is a usage error.
    if (!client) {
        Log(Priority::Error, "MQTT is not available: koral-cli was built without libmosquitto");
        exitCode = kExitUsage;
        return false;
    }
    const MqttOptions& o = *m_context.mqtt;
    MqttBridgeSettings s;
    s.connect.host = o.url.host;
    s.connect.port = o.url.port;
    s.connect.tls = o.url.tls;
    s.connect.caFile = o.caFile;
    s.connect.user = o.user;
    s.connect.password = m_context.mqttPassword;
    s.prefix = o.prefix;
    s.discoveryPrefix = o.discoveryPrefix;
    s.programVersion = ProgramVersion();
    s.portName = m_plan.port.ShortName();
    s.firstConnectTimeoutMs = m_context.firstConnectTimeoutSeconds * 1000;
    // The explicit option wins; otherwise the recorder's interval is used when any file is
    // written, else 10 s. For example, with no option and a CSV file at a 60 s interval, values go
    // out at most every 60000 ms. This relies on Start having set the recorder's settings first.
    const int interval = o.intervalSeconds > 0 ? o.intervalSeconds
                         : m_session->Recorder().Settings().m_logText || m_session->Recorder().Settings().m_logBinary
                             ? m_session->Recorder().Settings().m_interval
                             : 10;
    s.intervalMs = interval * 1000;
    m_mqtt = std::make_unique<CMqttBridge>(m_loop, m_session->Timers(), std::move(client), std::move(s));
    m_mqtt->onUnreachable = [this](const std::string& reason) {
        if (onFatal) onFatal(kExitNoBroker, "MQTT broker unreachable: " + reason);
    };
    m_mqtt->onLog = [this](const std::string& line, bool warning) {
        Say(warning ? Priority::Warning : Priority::Info, line);
    };
    m_mqtt->onCommand = [this](const std::string& name, const std::string& payload) { OnCommand(name, payload); };
    m_mqtt->Start();
    return true;
}

void CPanelRunner::Stop() {
    // Stop may be called more than once; only the first call acts.
    if (m_stopped) return;
    m_stopped = true;
    m_session->Recorder().Stop();
    if (m_mqtt) m_mqtt->Stop();
}

void CPanelRunner::OnDisplayUpdated(bool dataValid) {
    const auto now = std::chrono::steady_clock::now();
    const CKoralDecoder& panel = m_session->Panel();
    if (dataValid && !m_linkUp) {
        Say(Priority::Notice, m_linkEverUp ? "the link is back" : "the panel answers");
    } else if (!dataValid && m_linkUp) {
        Say(Priority::Warning, "the link to the panel is lost");
    }
    // The identity is logged only from valid data, and again whenever the serial number or
    // firmware changes.
    if (dataValid && (panel.m_panelSerial != m_identifiedSerial || panel.m_firmwareVersion != m_identifiedFirmware)) {
        m_identifiedSerial = panel.m_panelSerial;
        m_identifiedFirmware = panel.m_firmwareVersion;
        Say(Priority::Info, "serial number " + std::to_string(panel.m_panelSerial) + ", firmware " +
                                FirmwareText(panel.m_firmwareVersion));
    }
    m_linkUp = dataValid;
    m_linkEverUp = m_linkEverUp || dataValid;
    // A lost link ends a running download as failed, which frees m_command for the next command.
    if (!dataValid && m_command == "download") {
        // The download will not end by itself: let go of it, say so, and
        // take commands again once the panel is back.
        m_session->Download().LetGo();
        Finish(false, "the panel stopped answering during the download");
    }
    if (!m_mqtt) return;
    MqttCycle cycle;
    cycle.dataValid = dataValid;
    // Values count as live only while the link is up and the display says the settle period is
    // over.
    cycle.live = dataValid && m_session->Display().ValuesLive();
    cycle.serial = panel.m_panelSerial;
    cycle.firmwareVersion = panel.m_firmwareVersion;
    cycle.available = AvailabilityOf(panel);
    for (Quantity q : kAllQuantities) {
        cycle.values[static_cast<std::size_t>(IndexOf(q))] = PublishedValueOf(m_session->Session(), q).text;
    }
    m_mqtt->OnCycle(cycle, now);
}

ModbusRegisters CPanelRunner::Registers() const {
    PanelSnapshot snapshot;
    const CPanelSession& session = m_session->Session();
    snapshot.status = PanelStatusOf(session);
    snapshot.ageSeconds = ValuesAgeSeconds(session);
    snapshot.serial = session.Panel().m_panelSerial;
    // Snapshot values are stored in kMqttQuantities order, not by IndexOf.
    for (std::size_t i = 0; i < kMqttQuantities.size(); ++i) {
        snapshot.values[i] = PublishedValueOf(session, kMqttQuantities[i].quantity);
    }
    return RegistersOf(snapshot);
}

// ---- commands over MQTT, through this session (which holds the port) ----

void CPanelRunner::OnCommand(const std::string& name, const std::string& payload) {
    // A command that arrives while another runs is answered as busy and dropped. A name other than
    // clock_set or download gets no answer at all.
    if (!m_command.empty()) {
        m_mqtt->PublishResult(CommandResultJson(name, false, "busy: " + m_command + " is running"));
        return;
    }
    if (!m_linkUp) {
        m_mqtt->PublishResult(CommandResultJson(name, false, "the panel does not answer"));
        return;
    }
    if (name == "clock_set") {
        m_command = name;
        SetClock();
    } else if (name == "download") {
        const std::optional<std::string> format = DownloadFormatOf(payload);
        if (!format) {
            m_mqtt->PublishResult(CommandResultJson(name, false, "the payload names no format (csv, txt or trd)"));
            return;
        }
        m_command = name;
        Download(*format);
    }
}

void CPanelRunner::SetClock() {
    Say(Priority::Info, "setting the panel's clock (MQTT command)");
    // The write's outcome comes later, through onWriteConfirmed or onMessage; only a refused start
    // fails at once.
    m_session->Engine().Outgoing().m_outClockSeconds = ClockSecondsOf(LocalSystemTime());
    if (!m_session->Engine().StartWrite(SettingsExchange::Clock)) Finish(false, "the panel's clock cannot be set");
}

void CPanelRunner::Download(const std::string& format) {
    if (m_context.stateDirectory.empty()) {
        Finish(false, "no state directory to write the download into");
        return;
    }
    // The user's state folder may not exist yet (the services get theirs
    // from systemd): made now, before the panel is asked for anything.
    std::error_code made;
    std::filesystem::create_directories(m_context.stateDirectory, made);
    if (made) {
        Finish(false, "cannot make the folder " + m_context.stateDirectory + ": " + made.message());
        return;
    }
    // The name is ours, never the payload's: a command cannot choose a path.
    m_downloadFile = m_context.stateDirectory + "/koral-" + (m_mqtt ? m_mqtt->Id() : m_plan.port.ShortName()) +
                     "-memory-" + Stamp() + "." + format;
    Say(Priority::Info, "downloading the logger memory into " + m_downloadFile + " (MQTT command)");
    // On success the result comes later, through onDownloadFinished.
    if (!m_session->StartDownload(m_context.memoryDewPoint, m_context.memoryVapour, false)) {
        Finish(false, "the panel offers no memory download");
    }
}

void CPanelRunner::OnDownloadFinished() {
    // Only a download started by a command is exported here.
    if (m_command != "download") return;
    const CMemoryDownload& download = m_session->Download();
    MemoryExportOptions o;
    o.separator = m_session->Recorder().Settings().m_separator;
    o.panelSerial = m_session->Panel().m_panelSerial;
    o.language = m_context.language;
    o.decimalPoint = m_context.decimalPoint;
    // The cancel check always returns false, so the export is never stopped early.
    switch (ExportMemory(m_downloadFile, download.Records(), o, [] { return false; })) {
        case MemoryExportResult::Written: break;
        case MemoryExportResult::CannotOpen: Finish(false, "cannot open " + m_downloadFile); return;
        case MemoryExportResult::WriteFailed: Finish(false, "the export " + m_downloadFile + " is incomplete"); return;
    }
    std::string message =
        std::to_string(download.Records().size()) + " records from " + std::to_string(download.Pages()) + " pages";
    if (download.LastPageUnreadable()) message += "; the last page of the memory cannot be read";
    Finish(true, message, m_downloadFile);
}

void CPanelRunner::Finish(bool ok, const std::string& message, const std::string& file) {
    Say(ok ? Priority::Info : Priority::Warning, m_command + ": " + message);
    // m_command is cleared only after the result is published, because the result JSON is built
    // from its name.
    if (m_mqtt) m_mqtt->PublishResult(CommandResultJson(m_command, ok, message, file));
    m_command.clear();
}

}  // namespace koral::cli
