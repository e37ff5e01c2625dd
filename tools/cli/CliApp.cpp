/*
 * The command-line front end of the Koral panel tool. Run dispatches on the command: it lists
 * ports, runs one panel command (info, read, download, clock) through a CCliSession, or records
 * and serves panels through CPanelRunner objects with an optional Modbus TCP server. The INI
 * configuration and the command-line options are merged into m_context before anything runs. After
 * setup everything happens on m_loop. The deadline timer, the stop signals read through a signalfd
 * and the session callbacks all end in Fail or Finish, and the first of these to run sets the exit
 * code.
 */
#include "CliApp.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Journal.h"
#include "PortListing.h"
#include "ServeConfig.h"
#include "app/IniEx.h"
#include "app/KoralSettings.h"
#include "app/RecordingConfiguration.h"
#include "app/UserLocale.h"
#include "link/ComPortEnumerator.h"
#include "link/PortChoice.h"
#include "link/USBPort.h"
#include "memory/MemoryDump.h"
#include "memory/MemoryExport.h"
#include "platform/SettingsFolder.h"
#include "record/RecordFile.h"
#include "settings/ClockSettings.h"
#include "settings/PanelInfo.h"

namespace koral::cli {
namespace {

// Used in the settings folder beside the program whenever no configuration path is named; for
// serve the configuration path is the serve file, so the INI always comes from here.
constexpr const char* kConfigFileName = "koralcfg.ini";
// Reading the panel's settings after the link comes up.
constexpr int kSettleSeconds = kSettlePeriodMs / 1000;

// Every error goes to the log at error priority, so it reaches the same place as the runners'
// messages.
void Error(const std::string& message) { Log(Priority::Error, message); }

// Pads to at least two digits: 7 gives "07", 123 stays "123"; sixteen bytes hold any int.
std::string Two(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Gives "YYYY-MM-DD HH:MM:SS"; only the year is left unpadded.
std::string IsoDateTime(const SystemTime& t) {
    return std::to_string(t.wYear) + "-" + Two(t.wMonth) + "-" + Two(t.wDay) + " " + Two(t.wHour) + ":" +
           Two(t.wMinute) + ":" + Two(t.wSecond);
}

// The recording options of the configuration; the files are chosen on the
// command line, and a configuration that ticks no column records them all.
RecordingSettings CliRecordingSettings(const KoralSettings& s) {
    // The file names and switches are cleared so that only the command line decides which files
    // are written.
    RecordingSettings r = RecordingSettingsOf(s);
    r.m_logText = r.m_logBinary = false;
    r.m_textFileName.clear();
    r.m_binaryFileName.clear();
    r.m_addComment = r.m_addSerial = false;
    // Example: a configuration with no column ticked gets every quantity in kAllQuantities
    // switched on.
    if (!r.AnyColumn()) {
        for (Quantity q : kAllQuantities) r.SetColumn(q, true);
    }
    return r;
}

// The MQTT password: the first line of the file, else the environment.
bool ReadMqttPassword(const MqttOptions& o, std::string& password, std::string& error) {
    // A named file wins over the environment. Only its first line is read, and a trailing carriage
    // return from CRLF line endings is dropped. An empty file gives an empty password and still
    // succeeds.
    if (!o.passwordFile.empty()) {
        std::ifstream in(o.passwordFile);
        // The comma operator stores the message and then returns false.
        if (!in) return error = "cannot read the MQTT password file " + o.passwordFile, false;
        std::getline(in, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return true;
    }
    // If the variable is unset, the password is left as it was; the result is true either way.
    if (const char* env = std::getenv("KORAL_MQTT_PASSWORD")) password = env;
    return true;
}

// The Modbus units served: "units 1..3", "unit 7", "units 1, 3".
std::string UnitsText(std::vector<int> units) {
    // The vector is taken by value, so sorting leaves the caller's order alone.
    std::sort(units.begin(), units.end());
    if (units.size() == 1) return "unit " + std::to_string(units.front());
    // A run is contiguous when its span equals its count. {3,1,2} sorts to 1..3 with span 3 and
    // size 3, giving "units 1..3". {1,3} has span 3 but size 2, giving "units 1, 3". An empty list
    // yields just "units".
    const bool contiguous = !units.empty() && units.back() - units.front() + 1 == static_cast<int>(units.size());
    if (contiguous) return "units " + std::to_string(units.front()) + ".." + std::to_string(units.back());
    std::string text = "units";
    for (std::size_t i = 0; i < units.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(units[i]);
    return text;
}

// Where the download command writes: the service's state directory, else
// the user's.
std::string StateDirectory() {
    // STATE_DIRECTORY may list several paths separated by colons; only the first is used.
    if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr && *state != '\0') {
        const std::string first(state);
        return first.substr(0, first.find(':'));
    }
    // Relative values of XDG_STATE_HOME and HOME are ignored. When none of the variables applies,
    // the empty string is returned.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        return std::string(xdg) + "/koral";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return std::string(home) + "/.local/state/koral";
    }
    return {};
}

}  // namespace

CCliApp::CCliApp(CliOptions options) : m_options(std::move(options)) {}

// The Modbus server goes first because its register callback walks m_runners. The runners, the
// session and the timer view follow, and the signal descriptor is closed last.
CCliApp::~CCliApp() {
    m_modbus.reset();
    m_runners.clear();
    m_session.reset();
    m_ownTimers.reset();
    if (m_signalFd >= 0) ::close(m_signalFd);
}

int CCliApp::Run() {
    // Listing ports needs neither a configuration nor the event loop.
    if (m_options.command == Command::Ports) return RunPorts();
    int exitCode = kExitOk;
    ServeConfig serve;
    // Serve reads its own configuration file. An unreadable file is a file error, and a file that
    // does not parse is a usage error.
    if (m_options.command == Command::Serve) {
        std::ifstream in(m_options.configPath);
        if (!in) {
            Error("cannot read " + m_options.configPath);
            return kExitFileError;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!ParseServeConfig(text.str(), serve, error)) {
            Error(m_options.configPath + ": " + error);
            return kExitUsage;
        }
        // The serve file's language applies only when the command line gave none; its timeout and
        // MQTT options always replace the command line's.
        if (m_options.language.empty()) m_options.language = serve.language;
        m_options.timeoutSeconds = serve.timeoutSeconds;
        m_options.mqtt = serve.mqtt;
    }
    // Prepare reads the default INI, which may be missing for serve. A settingsPath in the serve
    // file is then read as a named file: it must exist, and it overrides the language and the
    // port.
    if (!Prepare(exitCode)) return exitCode;
    if (m_options.command == Command::Serve && !serve.settingsPath.empty() &&
        !ReadSettings(serve.settingsPath, true, exitCode)) {
        return exitCode;
    }

    // The timer view exists only after the settings are read; its handler acts on the deadline
    // timer id alone.
    m_ownTimers = m_timers.MakeView();
    m_ownTimers->SetExpiryHandler([this](int id) {
        if (id == kDeadlineTimerId) Fail(kExitNoAnswer, "no answer from the panel");
    });
    // The stop signals are watched for every command that reaches the loop.
    WatchStopSignals();

    if (m_options.command == Command::Serve) return RunPanels(serve.panels, true, serve.modbus);
    if (m_options.command == Command::Record) {
        std::vector<PanelPlan> plans;
        // Without any --port, the one port taken from the configuration by ReadSettings is
        // recorded.
        const std::vector<PortSpec> ports = m_options.ports.empty() ? std::vector<PortSpec>{m_port} : m_options.ports;
        for (const PortSpec& port : ports) {
            PanelPlan plan;
            plan.port = port;
            plan.csvPath = PathForPort(m_options.csvPath, port);
            plan.trdPath = PathForPort(m_options.trdPath, port);
            plan.intervalSeconds = m_options.intervalSeconds;
            plan.separator = m_options.separator;
            // Modbus unit numbers run from 1 in the order the ports were given.
            plan.modbusUnit = static_cast<int>(plans.size()) + 1;
            plans.push_back(plan);
        }
        return RunPanels(plans, false, m_options.modbus);
    }
    return RunCommand();
}

// ---- the configuration, the locale and the port ----

bool CCliApp::ReadSettings(const std::string& path, bool named, int& exitCode) {
    CIniEx ini;
    // Read only: koral-cli never writes the configuration.
    const bool opened = ini.Open(path, false, false, true);
    // A configuration the user named must open. The default one may be missing, and then the
    // KoralSettings defaults apply.
    if (!opened && named) {
        Error("cannot read the configuration " + path);
        exitCode = kExitFileError;
        return false;
    }
    KoralSettings settings;
    if (opened) LoadSettings(ini, settings);
    const std::string language = m_options.language.empty() ? settings.m_language : m_options.language;
    // Any language other than "pl" selects English.
    m_context.language = language == "pl" ? UiLanguage::Polish : UiLanguage::English;
    m_context.memoryDewPoint = settings.m_memoryDewPoint != 0;
    m_context.memoryVapour = settings.m_memoryVapour != 0;
    m_context.recording = CliRecordingSettings(settings);

    // Port precedence: the first command-line port, then the USB serial from the configuration,
    // then a COM number above zero. Serve may have no port here because its panels carry their
    // own.
    if (!m_options.ports.empty()) {
        m_port = m_options.ports.front();
    } else if (settings.m_portKind == kPortKindUsb) {
        m_port.kind = PortSpec::Kind::Usb;
        m_port.serial = settings.m_portSerial;
    } else if (settings.m_portKind == kPortKindCom && settings.m_portNumber > 0) {
        m_port.kind = PortSpec::Kind::Com;
        m_port.number = settings.m_portNumber;
    } else if (m_options.command != Command::Serve) {
        Error("no port chosen: give --port COMn, usb[:SERIAL] or a device path");
        exitCode = kExitNoPort;
        return false;
    }
    return true;
}

bool CCliApp::Prepare(int& exitCode) {
    const LocaleSelection locale = SelectUserLocale();
    // An empty decimal point from the locale falls back to ".".
    m_context.decimalPoint = locale.decimalPoint.empty() ? "." : locale.decimalPoint;
    m_context.firstConnectTimeoutSeconds = m_options.timeoutSeconds;
    m_context.mqtt = m_options.mqtt;
    m_context.stateDirectory = StateDirectory();
    // Serve's configPath is its serve file and never an INI, so serve always starts from the
    // default location, not named.
    const bool named = !m_options.configPath.empty() && m_options.command != Command::Serve;
    const std::string path =
        named ? m_options.configPath : SettingsFolderFor(ThisProgramFolder()) + "/" + kConfigFileName;
    return ReadSettings(path, named, exitCode);
}

// Prints COM ports first, then USB serial numbers as "usb:SERIAL", and fails with the no-port code
// when neither kind turns up.
int CCliApp::RunPorts() {
    std::size_t found = 0;
    for (const ComPortInfo& port : EnumerateComPorts()) {
        std::printf("%s\n", PortListLine(port).c_str());
        ++found;
    }
    CUSBPort usb;
    std::vector<std::string> serials;
    usb.ListSerialNumbers(serials);
    for (const std::string& serial : serials) {
        std::printf("usb:%s\n", serial.c_str());
        ++found;
    }
    if (found == 0) {
        Error("no port found");
        return kExitNoPort;
    }
    return kExitOk;
}

// ---- signals, deadlines and the end ----

void CCliApp::WatchStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // The descriptor is non-blocking, so the read loop below ends with the queue empty.
    m_signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    // If the signalfd cannot be made, the loop runs without watching for these signals.
    if (m_signalFd < 0) return;
    m_loop.Watch(m_signalFd, POLLIN, [this](short) {
        signalfd_siginfo info{};
        // Reading until a short read drains every signal that is queued when the descriptor
        // becomes readable.
        while (::read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            OnStopSignal(static_cast<int>(info.ssi_signo));
        }
    });
}

// For record and serve a stop signal is the normal end. Other commands exit with 128 plus the
// signal number, so SIGINT (2) gives 130.
void CCliApp::OnStopSignal(int signal) {
    if (m_options.command == Command::Record || m_options.command == Command::Serve) {
        Finish(kExitOk);
    } else {
        Finish(128 + signal);
    }
}

// Seconds are turned into milliseconds: 30 gives 30000. Starting the timer again replaces the
// earlier deadline.
void CCliApp::ArmDeadline(int seconds) { m_ownTimers->Start(kDeadlineTimerId, seconds * 1000, true); }

// Once a quit has been requested, later failures are neither logged nor allowed to change the exit
// code.
void CCliApp::Fail(int code, const std::string& message) {
    if (m_loop.QuitRequested()) return;
    Error(message);
    Finish(code);
}

// The same guard makes Finish run once. It stops the deadline, the session's recorder and every
// runner before the loop is told to quit with the code.
void CCliApp::Finish(int code) {
    if (m_loop.QuitRequested()) return;
    if (m_ownTimers) m_ownTimers->Stop(kDeadlineTimerId);
    if (m_session) m_session->Recorder().Stop();
    for (auto& runner : m_runners) runner->Stop();
    m_loop.Quit(code);
}

// ---- record and serve: a runner per panel ----

int CCliApp::RunPanels(std::vector<PanelPlan> plans, bool service, const std::optional<ModbusListen>& modbus) {
    // The password is read before any runner starts, so a missing file ends the program without
    // running the loop.
    if (m_context.mqtt) {
        std::string error;
        if (!ReadMqttPassword(*m_context.mqtt, m_context.mqttPassword, error)) {
            Error(error);
            return kExitFileError;
        }
    }
    // One panel of `record` is the whole program: what fails ends it, with
    // its exit code. Of several, one failing leaves the others running.
    const bool single = plans.size() == 1 && !service;
    int failure = kExitOk;
    for (PanelPlan& plan : plans) {
        auto runner = std::make_unique<CPanelRunner>(m_loop, m_timers, m_context, plan);
        // In record, a broker failure ends the whole program even with several panels; in serve,
        // fatal runner errors are only logged unless a single panel is run outside serve.
        runner->onFatal = [this, single, service](int code, const std::string& message) {
            if (single || (code == kExitNoBroker && !service)) {
                Fail(code, message);
            } else {
                Error(message);
            }
        };
        int code = kExitOk;
        // A runner that cannot start ends a single-panel record at once with its code. Otherwise
        // it is dropped, and its code is kept in case no runner starts at all.
        if (!runner->Start(!single, code)) {
            if (single) return code;
            failure = code;
            continue;
        }
        m_runners.push_back(std::move(runner));
    }
    // With no runner started, the code of the last failed start is returned.
    if (m_runners.empty()) return failure;
    // A runner may already have asked the loop to quit while starting; the loop is run so that
    // request takes effect without starting Modbus.
    if (m_loop.QuitRequested()) return m_loop.Run();

    if (modbus) {
        // Maps a Modbus unit to the registers of the runner planned for it; an unknown unit gets
        // std::nullopt.
        m_modbus = std::make_unique<CModbusServer>(m_loop, [this](int unit) -> std::optional<ModbusRegisters> {
            for (const auto& runner : m_runners) {
                if (runner->Plan().modbusUnit == unit) return runner->Registers();
            }
            return std::nullopt;
        });
        std::string error;
        // A failed listen ends with the no-port code, still through Finish and the loop, so the
        // runners already started are stopped.
        if (!m_modbus->Listen(*modbus, error)) {
            Error(error);
            Finish(kExitNoPort);
            return m_loop.Run();
        }
        std::vector<int> units;
        for (const auto& runner : m_runners) units.push_back(runner->Plan().modbusUnit);
        Log(Priority::Info,
            "Modbus TCP on " + modbus->address + ":" + std::to_string(m_modbus->Port()) + ", " + UnitsText(units));
    }
    return m_loop.Run();
}

// ---- the commands of one panel ----

int CCliApp::RunCommand() {
    // USB is checked before any session exists. An empty serial accepts any listed panel, and the
    // message tells whether the D2XX library was usable.
    if (m_port.kind == PortSpec::Kind::Usb) {
        // Said at once: no panel on USB, neither through the D2XX library nor
        // through the kernel's driver.
        CUSBPort usb;
        std::vector<std::string> serials;
        const bool listed = usb.ListSerialNumbers(serials);
        const bool found = m_port.serial.empty()
                               ? !serials.empty()
                               : std::find(serials.begin(), serials.end(), m_port.serial) != serials.end();
        if (!found) {
            Error("cannot open " + m_port.Text() + ": no Koral panel " +
                  (m_port.serial.empty() ? std::string() : "with serial number " + m_port.serial + " ") +
                  "is connected by USB (" +
                  (usb.IsLoaded() || (listed && !serials.empty()) ? "the D2XX library lists none"
                                                                  : "the D2XX library (libftd2xx.so) cannot be "
                                                                    "loaded, and the kernel's driver lists none") +
                  ")");
            return kExitNoPort;
        }
    }
    // The session's display callback drives every one-panel command through OnDisplayUpdated.
    m_session = std::make_unique<CCliSession>(m_loop, m_timers, m_context.language, m_context.decimalPoint);
    m_session->onDisplayUpdated = [this](bool valid) { OnDisplayUpdated(valid); };
    std::string error;
    // A port that cannot be opened ends the command before the loop runs.
    if (!m_session->OpenPort(m_port, false, error)) {
        Error(error);
        return kExitNoPort;
    }
    // Each Start function arms the deadline and sets its callbacks before the session starts, so
    // the first update finds them in place.
    switch (m_options.command) {
        case Command::Info: StartInfo(); break;
        case Command::Read: StartRead(); break;
        case Command::Download: StartDownload(); break;
        case Command::Clock: StartClock(); break;
        // Only the four one-panel commands are expected here.
        default: return kExitUsage;
    }
    m_session->Start();
    return m_loop.Run();
}

// The first valid update marks the link as up, and m_started makes each command's action happen
// once.
void CCliApp::OnDisplayUpdated(bool dataValid) {
    if (dataValid && !m_linkSeen) {
        m_linkSeen = true;
        if (m_options.command == Command::Read) {
            // The link is up: the settle period comes on top of the wait.
            ArmDeadline(kSettleSeconds + m_options.timeoutSeconds);
        } else {
            // Info re-arms the deadline below for its settings read. Download and clock have no
            // deadline after link-up, and download relies on invalid updates instead.
            m_ownTimers->Stop(kDeadlineTimerId);
        }
    }
    switch (m_options.command) {
        case Command::Info:
            if (dataValid && !m_started) {
                m_started = true;
                ArmDeadline(m_options.timeoutSeconds);
                m_session->Engine().StartRead(SettingsExchange::PanelInfo);
            }
            break;
        case Command::Read:
            // Valid updates before the display's values are live are ignored; the first live one
            // prints and ends the program.
            if (dataValid && m_session->Display().ValuesLive()) {
                PrintValues();
                Finish(kExitOk);
            }
            break;
        case Command::Download:
            // Invalid updates count only while a download runs after link-up; before that, the
            // connect deadline covers them.
            if (!dataValid && m_session->DownloadRunning() && m_linkSeen) {
                Fail(kExitNoAnswer, "the panel stopped answering during the download");
            } else if (dataValid && !m_started) {
                m_started = true;
                // The last argument asks for a raw image when a dump path is given.
                if (!m_session->StartDownload(m_context.memoryDewPoint, m_context.memoryVapour,
                                              !m_options.dumpPath.empty())) {
                    Fail(kExitFailure, "the panel offers no memory download");
                }
            }
            break;
        case Command::Clock:
            if (dataValid && !m_started) {
                m_started = true;
                // Without the set option the panel's time is printed and the program ends.
                if (!m_options.clockSetNow) {
                    std::printf("%s\n", IsoDateTime(m_session->Panel().m_panelTime).c_str());
                    Finish(kExitOk);
                    break;
                }
                // The panel's clock is set to the local time. Success arrives through
                // onWriteConfirmed, which StartClock sets.
                m_session->Engine().Outgoing().m_outClockSeconds = ClockSecondsOf(LocalSystemTime());
                if (!m_session->Engine().StartWrite(SettingsExchange::Clock)) {
                    Fail(kExitFailure, "the panel's clock cannot be set");
                }
            }
            break;
        default: break;
    }
}

void CCliApp::StartInfo() {
    ArmDeadline(m_options.timeoutSeconds);
    // Other settings exchanges are ignored; only the panel-info read ends the command.
    m_session->onLoadFromPanel = [this](SettingsExchange exchange) {
        if (exchange != SettingsExchange::PanelInfo) return;
        PrintInfo();
        Finish(kExitOk);
    };
}

void CCliApp::PrintInfo() {
    const CKoralDecoder& p = m_session->Panel();
    const UiLanguage language = m_context.language;
    // Blocks are separated by blank lines. The probe block appears only when it has text, and the
    // barometer block only when one is present, with its calibration as month-year.
    std::string text = PanelInfoText(p, language) + "\n";
    const std::string probe = ProbeInfoText(p, language);
    if (!probe.empty()) text += '\n' + probe;
    if (p.m_baroPresent != 0) {
        text += '\n' + std::string(language == UiLanguage::Polish ? "Barometr" : "Barometer") + "\n";
        text += std::string(TextOf(IDS_INFO_VERSION, language)) + " " + std::to_string(p.m_baroVersion) + "\n";
        text += std::string(TextOf(IDS_INFO_CALIBRATION, language)) + " " + Two(p.m_baroCalMonth) + "-" +
                std::to_string(p.m_baroCalYear) + "\n";
    }
    std::fputs(text.c_str(), stdout);
}

void CCliApp::StartRead() {
    // Until the link comes up only the wait for the first answer counts;
    // the settle period is added once it has come.
    ArmDeadline(m_options.timeoutSeconds);
}

void CCliApp::PrintValues() {
    const CLiveDisplay& display = m_session->Display();
    const CKoralDecoder& panel = m_session->Panel();
    // A row's text only while its value may be published: a stale value
    // reads "???" like a missing one.
    auto shownText = [&](const CValueRow& row, const PublishedValue& published) {
        // A blinking row keeps its own text even when not fresh, so the error can be seen; any
        // other stale or missing value reads kNoValueText.
        if (published.status == ValueStatus::Fresh || row.IsBlinking())
            return row.ValueAreaText(display.DecimalPoint());
        return std::string(kNoValueText);
    };
    if (!m_options.json) {
        // Rows follow the kMqttQuantities order, and rows the session does not show are skipped in
        // both outputs.
        for (const MqttQuantity& q : kMqttQuantities) {
            if (!m_session->RowShown(q.quantity)) continue;
            const CValueRow& row = display.Row(q.quantity);
            std::string line =
                row.Caption() + ": " + shownText(row, PublishedValueOf(m_session->Session(), q.quantity));
            if (row.IsBlinking()) {
                line += " (" + std::string(m_context.language == UiLanguage::Polish ? "błąd" : "error") + ")";
            }
            std::printf("%s\n", line.c_str());
        }
        return;
    }
    using Json = nlohmann::ordered_json;
    Json values = Json::object();
    for (const MqttQuantity& q : kMqttQuantities) {
        if (!m_session->RowShown(q.quantity)) continue;
        const CValueRow& row = display.Row(q.quantity);
        const PublishedValue published = PublishedValueOf(m_session->Session(), q.quantity);
        // The number with the row's digits (1001.0, 11250).
        const Json number = published.text ? Json::parse(*published.text, nullptr, false) : Json();
        values[std::string(q.key)] = {{"caption", row.Caption()},
                                      {"text", shownText(row, published)},
                                      {"value", number.is_number() ? number : Json()},
                                      {"unit", q.unit},
                                      {"ok", published.status == ValueStatus::Fresh}};
    }
    // ordered_json keeps the keys in this order: serial, firmware, time, values.
    const Json json = {{"serial", panel.m_panelSerial},
                       {"firmware", FirmwareText(panel.m_firmwareVersion)},
                       {"time", IsoDateTime(LocalSystemTime())},
                       {"values", values}};
    // Compact single-line output; invalid UTF-8 is replaced rather than throwing.
    std::printf("%s\n", json.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void CCliApp::StartDownload() {
    ArmDeadline(m_options.timeoutSeconds);
    // Said now rather than after the download: the export file must open.
    if (!m_options.outPath.empty()) {
        // The probe makes an unopenable export fail at once rather than after the whole download.
        // A file the probe itself created is removed again, while an existing file is left as it
        // was.
        CRecordFile probe;
        if (!probe.Open(m_options.outPath)) {
            Fail(kExitFileError, "cannot open " + m_options.outPath + ": " + std::strerror(probe.Error()));
            return;
        }
        const bool created = !probe.Existed();
        probe.Close();
        if (created) ::unlink(m_options.outPath.c_str());
    }
    // The bar redraws one line and is drawn only when stderr is a terminal.
    m_progressOnTerminal = ::isatty(STDERR_FILENO) == 1;
    m_session->onPageStored = [this](int done, int pages) { OnDownloadProgress(done, pages); };
    m_session->onDownloadFinished = [this] { OnDownloadFinished(); };
}

void CCliApp::OnDownloadProgress(int done, int pages) {
    // A page count of zero or less is ignored, which also avoids dividing by zero.
    if (pages <= 0) return;
    // Of a 257-page memory the last page cannot be read: 256 is all there is.
    const int readable = m_session->Download().LastPageUnreadable() ? pages - 1 : pages;
    done = std::min(done, readable);
    const int percent = done * 100 / readable;
    if (m_progressOnTerminal) {
        constexpr int kWidth = 40;
        const int filled = done * kWidth / readable;
        std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), percent, done, pages);
        std::fflush(stderr);
    } else if (percent / 10 != m_lastPercent / 10) {
        std::fprintf(stderr, "downloaded %d of %d pages (%d%%)\n", done, pages, percent);
    }
    m_lastPercent = percent;
}

void CCliApp::OnDownloadFinished() {
    // Ends the bar's line first. The dump is written before the export, and either failure stops
    // before the summary.
    if (m_progressOnTerminal) std::fputc('\n', stderr);
    const CMemoryDownload& download = m_session->Download();
    if (!m_options.dumpPath.empty() && !WriteMemoryDump(m_options.dumpPath, download.Image())) {
        Fail(kExitFileError, "cannot write " + m_options.dumpPath);
        return;
    }
    if (!m_options.outPath.empty()) {
        MemoryExportOptions o;
        // The separator comes from the configuration unless the command line gives one.
        o.separator = m_context.recording.m_separator;
        if (m_options.separator) o.separator = *m_options.separator;
        o.panelSerial = m_session->Panel().m_panelSerial;
        o.language = m_context.language;
        o.decimalPoint = m_context.decimalPoint;
        const bool append = m_options.append;
        // The callable always answers with the --append option.
        switch (ExportMemory(m_options.outPath, download.Records(), o, [append] { return append; })) {
            case MemoryExportResult::Written: break;
            case MemoryExportResult::CannotOpen: Fail(kExitFileError, "cannot open " + m_options.outPath); return;
            case MemoryExportResult::WriteFailed:
                Fail(kExitFileError, "the export " + m_options.outPath + " is incomplete: a write failed");
                return;
        }
    }
    // Here the page number and the page count are the same value, Pages().
    if (download.LastPageUnreadable()) {
        // As the memory window says it.
        std::fprintf(stderr, "the last page of the memory (page %d of %d) cannot be read\n", download.Pages(),
                     download.Pages());
    }
    // The page count leaves out an unreadable last page, as the progress display does.
    std::fprintf(stderr, "%zu records from %d pages (%.1f%% of the memory used)\n", download.Records().size(),
                 download.LastPageUnreadable() ? download.Pages() - 1 : download.Pages(), download.UsedPercent());
    Finish(kExitOk);
}

void CCliApp::StartClock() {
    ArmDeadline(m_options.timeoutSeconds);
    // On confirmation the local time at that moment is printed as the time that was set.
    m_session->onWriteConfirmed = [this] {
        std::printf("%s\n", IsoDateTime(LocalSystemTime()).c_str());
        Finish(kExitOk);
    };
    // Any message from the session ends the command as a failure, with the message's text in the
    // chosen language.
    m_session->onMessage = [this](int stringId) {
        Fail(kExitFailure, std::string(TextOf(stringId, m_context.language)));
    };
}

}  // namespace koral::cli
