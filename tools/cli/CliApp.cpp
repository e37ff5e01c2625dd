#include "CliApp.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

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
#include "record/RecordedValues.h"
#include "settings/ClockSettings.h"
#include "settings/PanelInfo.h"

namespace koral::cli {
namespace {

constexpr const char* kConfigFileName = "koralcfg.ini";
constexpr const char* kProgramVersion = "0.1.0";
// Reading the panel's settings after the link comes up.
constexpr int kSettleSeconds = kSettlePeriodMs / 1000;

void Error(const std::string& message) { std::fprintf(stderr, "koral-cli: %s\n", message.c_str()); }

std::string Two(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string IsoDateTime(const SystemTime& t) {
    return std::to_string(t.wYear) + "-" + Two(t.wMonth) + "-" + Two(t.wDay) + " " + Two(t.wHour) + ":" +
           Two(t.wMinute) + ":" + Two(t.wSecond);
}

// The recording options of the configuration; the files are chosen on the
// command line, and a configuration that ticks no column records them all.
RecordingSettings CliRecordingSettings(const KoralSettings& s) {
    RecordingSettings r = RecordingSettingsOf(s);
    r.m_logText = r.m_logBinary = false;
    r.m_textFileName.clear();
    r.m_binaryFileName.clear();
    r.m_addComment = r.m_addSerial = false;
    if (!r.AnyColumn()) {
        for (Quantity q : kAllQuantities) r.SetColumn(q, true);
    }
    return r;
}

// The MQTT password: the first line of the file, else the environment.
bool ReadMqttPassword(const CliOptions& o, std::string& password, std::string& error) {
    if (!o.mqttPasswordFile.empty()) {
        std::ifstream in(o.mqttPasswordFile);
        if (!in) return error = "cannot read the MQTT password file " + o.mqttPasswordFile, false;
        std::getline(in, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return true;
    }
    if (const char* env = std::getenv("KORAL_MQTT_PASSWORD")) password = env;
    return true;
}

}  // namespace

CCliApp::CCliApp(CliOptions options) : m_options(std::move(options)) {}

CCliApp::~CCliApp() {
    m_mqtt.reset();
    m_session.reset();
    if (m_signalFd >= 0) ::close(m_signalFd);
}

int CCliApp::Run() {
    if (m_options.command == Command::Ports) return RunPorts();
    int exitCode = kExitOk;
    if (!Prepare(exitCode)) return exitCode;

    m_session = std::make_unique<CCliSession>(m_loop, m_language, m_decimalPoint);
    m_session->onDisplayUpdated = [this](bool valid) { OnDisplayUpdated(valid); };
    m_session->onOtherTimer = [this](int id) {
        if (id == kDeadlineTimerId) {
            Fail(kExitNoAnswer, "no answer from the panel");
        } else if (id == kMqttFirstConnectTimerId && m_mqtt) {
            m_mqtt->OnFirstConnectTimer();
        }
    };
    WatchStopSignals();

    std::string error;
    if (!m_session->OpenPort(m_port, error)) {
        Error(error);
        return kExitNoPort;
    }
    switch (m_options.command) {
        case Command::Info: StartInfo(); break;
        case Command::Read: StartRead(); break;
        case Command::Record:
            StartRecord(exitCode);
            if (exitCode != kExitOk) return exitCode;
            break;
        case Command::Download: StartDownload(); break;
        case Command::Clock: StartClock(); break;
        default: return kExitUsage;
    }
    m_session->Start();
    return m_loop.Run();
}

// ---- the configuration, the locale and the port ----

bool CCliApp::Prepare(int& exitCode) {
    const LocaleSelection locale = SelectUserLocale();
    m_decimalPoint = locale.decimalPoint.empty() ? "." : locale.decimalPoint;

    CIniEx ini;
    const std::string path = m_options.configPath.empty()
                                 ? SettingsFolderFor(ThisProgramFolder()) + "/" + kConfigFileName
                                 : m_options.configPath;
    // Read only: koral-cli never writes the configuration.
    const bool opened = ini.Open(path, false, false, true);
    if (!opened && !m_options.configPath.empty()) {
        Error("cannot read the configuration " + path);
        exitCode = kExitFileError;
        return false;
    }
    KoralSettings settings;
    if (opened) LoadSettings(ini, settings);
    const std::string language = m_options.language.empty() ? settings.m_language : m_options.language;
    m_language = language == "pl" ? UiLanguage::Polish : UiLanguage::English;
    m_memoryDewPoint = settings.m_memoryDewPoint != 0;
    m_memoryVapour = settings.m_memoryVapour != 0;
    m_recording = CliRecordingSettings(settings);

    if (m_options.port) {
        m_port = *m_options.port;
    } else if (settings.m_portKind == kPortKindUsb) {
        m_port.kind = PortSpec::Kind::Usb;
        m_port.serial = settings.m_portSerial;
    } else if (settings.m_portKind == kPortKindCom && settings.m_portNumber > 0) {
        m_port.kind = PortSpec::Kind::Com;
        m_port.number = settings.m_portNumber;
    } else {
        Error("no port chosen: give --port COMn, usb[:SERIAL] or a device path");
        exitCode = kExitNoPort;
        return false;
    }
    return true;
}

int CCliApp::RunPorts() {
    std::size_t found = 0;
    for (const ComPortInfo& port : EnumerateComPorts()) {
        std::printf("%s\n", FormatComEntry(port).c_str());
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
    m_signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_signalFd < 0) return;
    m_loop.Watch(m_signalFd, POLLIN, [this](short) {
        signalfd_siginfo info{};
        while (::read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            OnStopSignal(static_cast<int>(info.ssi_signo));
        }
    });
}

void CCliApp::OnStopSignal(int signal) {
    if (m_options.command == Command::Record) {
        Finish(kExitOk);
    } else {
        Finish(128 + signal);
    }
}

void CCliApp::ArmDeadline(int seconds) { m_loop.Start(kDeadlineTimerId, seconds * 1000, true); }

void CCliApp::Fail(int code, const std::string& message) {
    Error(message);
    Finish(code);
}

void CCliApp::Finish(int code) {
    if (m_loop.QuitRequested()) return;
    m_loop.Stop(kDeadlineTimerId);
    if (m_session) m_session->Recorder().Stop();
    if (m_mqtt) m_mqtt->Stop();
    m_loop.Quit(code);
}

void CCliApp::OnDisplayUpdated(bool dataValid) {
    if (m_mqtt) m_mqtt->OnDisplayUpdated(m_session->Panel(), m_session->Display(), dataValid);
    if (dataValid && !m_linkSeen) {
        m_linkSeen = true;
        if (m_options.command != Command::Read) m_loop.Stop(kDeadlineTimerId);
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
            if (dataValid && m_session->Display().ValuesLive()) {
                PrintValues();
                Finish(kExitOk);
            }
            break;
        case Command::Download:
            if (!dataValid && m_session->DownloadRunning() && m_linkSeen) {
                Fail(kExitNoAnswer, "the panel stopped answering during the download");
            } else if (dataValid && !m_started) {
                m_started = true;
                if (!m_session->StartDownload(m_memoryDewPoint, m_memoryVapour, !m_options.dumpPath.empty())) {
                    Fail(kExitFailure, "the panel offers no memory download");
                }
            }
            break;
        case Command::Clock:
            if (dataValid && !m_started) {
                m_started = true;
                if (!m_options.clockSetNow) {
                    std::printf("%s\n", IsoDateTime(m_session->Panel().m_panelTime).c_str());
                    Finish(kExitOk);
                    break;
                }
                m_session->Engine().Outgoing().m_outClockSeconds = ClockSecondsOf(LocalSystemTime());
                if (!m_session->Engine().StartWrite(SettingsExchange::Clock)) {
                    Fail(kExitFailure, "the panel's clock cannot be set");
                }
            }
            break;
        default: break;
    }
}

// ---- the commands ----

void CCliApp::StartInfo() {
    ArmDeadline(m_options.timeoutSeconds);
    m_session->onLoadFromPanel = [this](SettingsExchange exchange) {
        if (exchange != SettingsExchange::PanelInfo) return;
        PrintInfo();
        Finish(kExitOk);
    };
}

void CCliApp::PrintInfo() {
    const CKoralDecoder& p = m_session->Panel();
    std::string text = PanelInfoText(p, m_language) + "\n";
    const std::string probe = ProbeInfoText(p, m_language);
    if (!probe.empty()) text += '\n' + probe;
    if (p.m_baroPresent != 0) {
        text += '\n' + std::string(m_language == UiLanguage::Polish ? "Barometr" : "Barometer") + "\n";
        text += std::string(TextOf(IDS_INFO_VERSION, m_language)) + " " + std::to_string(p.m_baroVersion) + "\n";
        text += std::string(TextOf(IDS_INFO_CALIBRATION, m_language)) + " " + Two(p.m_baroCalMonth) + "-" +
                std::to_string(p.m_baroCalYear) + "\n";
    }
    std::fputs(text.c_str(), stdout);
}

void CCliApp::StartRead() {
    // The settle period follows the first valid cycle.
    ArmDeadline(m_options.timeoutSeconds + kSettleSeconds);
}

void CCliApp::PrintValues() {
    const CLiveDisplay& display = m_session->Display();
    const CKoralDecoder& panel = m_session->Panel();
    if (!m_options.json) {
        for (const MqttQuantity& q : kMqttQuantities) {
            if (!m_session->RowShown(q.quantity)) continue;
            const CValueRow& row = display.Row(q.quantity);
            std::string line = row.Caption() + ": " + row.ValueAreaText(display.DecimalPoint());
            if (row.IsBlinking()) line += " (" + std::string(m_language == UiLanguage::Polish ? "błąd" : "error") + ")";
            std::printf("%s\n", line.c_str());
        }
        return;
    }
    std::string json = "{\"serial\":" + std::to_string(panel.m_panelSerial) +
                       ",\"firmware\":" + JsonString(FirmwareText(panel.m_firmwareVersion)) +
                       ",\"time\":" + JsonString(IsoDateTime(LocalSystemTime())) + ",\"values\":{";
    bool first = true;
    for (const MqttQuantity& q : kMqttQuantities) {
        if (!m_session->RowShown(q.quantity)) continue;
        const CValueRow& row = display.Row(q.quantity);
        const std::optional<std::string> number = ShownNumber(row, ".");
        json += std::string(first ? "" : ",") + JsonString(q.key) + ":{";
        json += "\"caption\":" + JsonString(row.Caption());
        json += ",\"text\":" + JsonString(row.ValueAreaText(display.DecimalPoint()));
        json += ",\"value\":" + (number ? *number : std::string("null"));
        json += ",\"unit\":" + JsonString(q.unit);
        json += ",\"ok\":" + std::string(row.IsValueShown() && !row.IsBlinking() ? "true" : "false") + "}";
        first = false;
    }
    json += "}}";
    std::printf("%s\n", json.c_str());
}

void CCliApp::StartRecord(int& exitCode) {
    RecordingSettings& r = m_recording;
    r.m_logText = !m_options.csvPath.empty();
    r.m_logBinary = !m_options.trdPath.empty();
    r.m_textFileName = m_options.csvPath;
    r.m_binaryFileName = m_options.trdPath;
    if (m_options.intervalSeconds > 0) r.m_interval = m_options.intervalSeconds;
    // A CSV file gets commas, or semicolons where the decimal mark is a comma
    // (a spreadsheet then reads the numbers unquoted).
    r.m_separator = m_options.separator.value_or(m_decimalPoint == "," ? kSeparatorSemicolon : kSeparatorComma);
    r.m_addComment = false;
    r.m_addSerial = false;
    // Said now rather than after the settle period: each file must open.
    for (const std::string* path : {&r.m_textFileName, &r.m_binaryFileName}) {
        if (path->empty()) continue;
        CRecordFile probe;
        if (!probe.Open(*path)) {
            Error("cannot open " + *path + ": " + std::strerror(probe.Error()));
            exitCode = kExitFileError;
            return;
        }
    }
    m_session->Recorder().SetSettings(r);
    m_session->onRecordingMessage = [this](int stringId) {
        Fail(kExitFileError, std::string(TextOf(stringId, m_language)));
    };
    m_session->onRecordingWriteError = [this](int stringId) {
        if (stringId != 0) {
            Error(std::string(TextOf(stringId, m_language)));
        } else {
            Error("the records are written again");
        }
    };

    if (!m_options.mqtt) return;
    std::unique_ptr<IMqttClient> client = MakeMosquittoClient();
    if (!client) {
        Error("MQTT is not available: koral-cli was built without libmosquitto");
        exitCode = kExitUsage;
        return;
    }
    MqttBridgeSettings s;
    s.connect.host = m_options.mqtt->host;
    s.connect.port = m_options.mqtt->port;
    s.connect.tls = m_options.mqtt->tls;
    s.connect.caFile = m_options.mqttCaFile;
    s.connect.user = m_options.mqttUser;
    std::string error;
    if (!ReadMqttPassword(m_options, s.connect.password, error)) {
        Error(error);
        exitCode = kExitFileError;
        return;
    }
    s.prefix = m_options.mqttPrefix;
    s.discoveryPrefix = m_options.discoveryPrefix;
    s.programVersion = kProgramVersion;
    s.firstConnectTimeoutMs = m_options.timeoutSeconds * 1000;
    m_mqtt = std::make_unique<CMqttBridge>(m_loop, std::move(client), std::move(s));
    m_mqtt->onUnreachable = [this](const std::string& reason) {
        Fail(kExitNoBroker, "MQTT broker unreachable: " + reason);
    };
    m_mqtt->onLog = [](const std::string& line) { std::fprintf(stderr, "koral-cli: %s\n", line.c_str()); };
}

void CCliApp::StartDownload() {
    ArmDeadline(m_options.timeoutSeconds);
    // Said now rather than after the download: the export file must open.
    if (!m_options.outPath.empty()) {
        CRecordFile probe;
        if (!probe.Open(m_options.outPath)) {
            Fail(kExitFileError, "cannot open " + m_options.outPath + ": " + std::strerror(probe.Error()));
            return;
        }
        const bool created = !probe.Existed();
        probe.Close();
        if (created) ::unlink(m_options.outPath.c_str());
    }
    m_progressOnTerminal = ::isatty(STDERR_FILENO) == 1;
    m_session->onPageStored = [this](int done, int pages) { OnDownloadProgress(done, pages); };
    m_session->onDownloadFinished = [this] { OnDownloadFinished(); };
}

void CCliApp::OnDownloadProgress(int done, int pages) {
    if (pages <= 0) return;
    const int percent = done * 100 / pages;
    if (m_progressOnTerminal) {
        constexpr int kWidth = 40;
        const int filled = done * kWidth / pages;
        std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), percent, done, pages);
        std::fflush(stderr);
    } else if (percent / 10 != m_lastPercent / 10) {
        std::fprintf(stderr, "downloaded %d of %d pages (%d%%)\n", done, pages, percent);
    }
    m_lastPercent = percent;
}

void CCliApp::OnDownloadFinished() {
    if (m_progressOnTerminal) std::fputc('\n', stderr);
    const CMemoryDownload& download = m_session->Download();
    if (!m_options.dumpPath.empty() && !WriteMemoryDump(m_options.dumpPath, download.Image())) {
        Fail(kExitFileError, "cannot write " + m_options.dumpPath);
        return;
    }
    if (!m_options.outPath.empty()) {
        MemoryExportOptions o;
        o.separator = m_recording.m_separator;
        if (m_options.separator) o.separator = *m_options.separator;
        o.panelSerial = m_session->Panel().m_panelSerial;
        o.language = m_language;
        o.decimalPoint = m_decimalPoint;
        const bool append = m_options.append;
        switch (ExportMemory(m_options.outPath, download.Records(), o, [append] { return append; })) {
            case MemoryExportResult::Written: break;
            case MemoryExportResult::CannotOpen: Fail(kExitFileError, "cannot open " + m_options.outPath); return;
            case MemoryExportResult::WriteFailed:
                Fail(kExitFileError, "the export " + m_options.outPath + " is incomplete: a write failed");
                return;
        }
    }
    std::fprintf(stderr, "%zu records from %d pages (%.1f%% of the memory used)\n", download.Records().size(),
                 download.Pages(), download.UsedPercent());
    Finish(kExitOk);
}

void CCliApp::StartClock() {
    ArmDeadline(m_options.timeoutSeconds);
    m_session->onWriteConfirmed = [this] {
        std::printf("%s\n", IsoDateTime(LocalSystemTime()).c_str());
        Finish(kExitOk);
    };
    m_session->onMessage = [this](int stringId) { Fail(kExitFailure, std::string(TextOf(stringId, m_language))); };
}

}  // namespace koral::cli
