#include "SimOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

#include "link/ComPortNames.h"
#include "platform/SettingsFolder.h"
#include "protocol/SystemTime.h"

namespace koral::sim {
namespace {

namespace fs = std::filesystem;

std::optional<long long> ParseInteger(const std::string& text) {
    long long value = 0;
    int base = 10;
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A value, optionally followed by '!' to mark it in error.
std::optional<Reading> ParseReading(std::string text) {
    Reading reading;
    if (!text.empty() && text.back() == '!') {
        reading.error = true;
        text.pop_back();
    }
    const auto value = ParseNumber(text);
    if (!value) return std::nullopt;
    reading.value = *value;
    return reading;
}

// "MM-YYYY".
bool ParseMonthYear(const std::string& text, int& month, int& year) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    const auto m = ParseInteger(text.substr(0, dash));
    const auto y = ParseInteger(text.substr(dash + 1));
    if (!m || !y || *m < 1 || *m > 12 || *y < 1990 || *y > 2200) return false;
    month = static_cast<int>(*m);
    year = static_cast<int>(*y);
    return true;
}

// "YYYY-MM-DD HH:MM:SS" as panel seconds.
std::optional<std::int64_t> ParseDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
    if (y < 2000 || y > 2135 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0) {
        return std::nullopt;
    }
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(mo);
    t.wDay = static_cast<std::uint16_t>(d);
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(mi);
    t.wSecond = static_cast<std::uint16_t>(s);
    return PanelTimeToSeconds(t);
}

// A fault count: a number of replies, or "always".
std::optional<int> ParseCount(const std::string& text) {
    if (text == "always") return kAlways;
    const auto n = ParseInteger(text);
    if (!n || *n < 0 || *n > 1000000) return std::nullopt;
    return static_cast<int>(*n);
}

std::string Padded(std::string text, size_t size, char fill) {
    text.resize(size, fill);
    return text;
}

// The settings registers --set can fill; the PIN and the PAP password are
// not among them (write-only, and never taken from a command line).
bool ApplySetting(PanelSettings& set, const std::string& name, const std::string& value, std::string& error) {
    const auto number = ParseInteger(value);
    auto word = [&](std::uint16_t& target) {
        if (!number || *number < 0 || *number > 0xFFFF) {
            error = name + " takes a number from 0 to 65535 (0x... for hex)";
            return false;
        }
        target = static_cast<std::uint16_t>(*number);
        return true;
    };
    auto indexed = [&](const std::string& stem, int count) -> int {
        if (name.rfind(stem, 0) != 0) return 0;
        const auto index = ParseInteger(name.substr(stem.size()));
        return index && *index >= 1 && *index <= count ? static_cast<int>(*index) : 0;
    };
    static const std::map<std::string, std::uint16_t PanelSettings::*> words = {
        {"display", &PanelSettings::displayFlags},
        {"history", &PanelSettings::historyFlags},
        {"print", &PanelSettings::printOptions},
        {"alarm-flags", &PanelSettings::alarmFlags},
        {"alarm-delay", &PanelSettings::alarmDelay},
        {"modem-options", &PanelSettings::modemOptions},
        {"modem-repeat", &PanelSettings::modemRepeat},
        {"modem-port", &PanelSettings::modemPort},
        {"modem-alarm-flags", &PanelSettings::modemAlarmFlags},
        {"memory-interval", &PanelSettings::memoryInterval},
        {"memory-flags", &PanelSettings::memoryFlags},
        {"default-pressure-code", &PanelSettings::defPressureCode},
    };
    if (const auto it = words.find(name); it != words.end()) return word(set.*(it->second));
    if (name == "auto-off") {
        if (!number || *number < 0 || *number > 255) return error = "auto-off takes 5-second units, 0 to 255", false;
        set.autoOff = static_cast<int>(*number);
        return true;
    }
    if (name == "modem-ip") {
        unsigned a = 0, b = 0, c = 0, d = 0;
        char tail = 0;
        if (std::sscanf(value.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
            d > 255) {
            return error = "modem-ip takes an address like 192.168.1.10", false;
        }
        set.modemIp = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c),
                       static_cast<std::uint8_t>(d)};
        return true;
    }
    if (name == "station") return set.modemStation = Padded(value, 15, ' '), true;
    if (name == "print-header") return set.printHeader = Padded(value.substr(0, 48), 48, '\0'), true;
    if (name == "devices") {
        if (value.size() != 32) return error = "devices takes 32 hex digits (16 bytes)", false;
        for (size_t i = 0; i < 16; ++i) {
            const auto byte = ParseInteger("0x" + value.substr(2 * i, 2));
            if (!byte) return error = "devices takes 32 hex digits (16 bytes)", false;
            set.externalDevices[i] = static_cast<std::uint8_t>(*byte);
        }
        return true;
    }
    if (const int i = indexed("modem-number", 4))
        return set.modemNumber[static_cast<size_t>(i - 1)] = Padded(value, 15, ' '), true;
    if (const int i = indexed("modem-text", 2))
        return set.modemText[static_cast<size_t>(i - 1)] = Padded(value, 33, ' '), true;
    if (const int i = indexed("alarm-level", 8)) {
        if (!number) return error = name + " takes a number", false;
        set.alarmLevel[static_cast<size_t>(i - 1)] = static_cast<std::int32_t>(*number);
        return true;
    }
    if (const int i = indexed("modem-alarm", 12)) {
        if (!number) return error = name + " takes a number", false;
        set.modemAlarm[static_cast<size_t>(i - 1)] = static_cast<std::int32_t>(*number);
        return true;
    }
    if (name == "pin" || name == "pap") {
        error = "the PIN and the PAP password are write-only: the program sets them";
        return false;
    }
    error = "unknown setting '" + name + "' (see --help)";
    return false;
}

bool ParseChannels(const std::string& list, LoggerChannels& channels, bool& fine, std::string& error) {
    LoggerChannels c{false, false, false, false, channels.wide, channels.fine};
    std::stringstream in(list);
    std::string item;
    bool fineSeen = false;
    while (std::getline(in, item, ',')) {
        if (item == "t1")
            c.temp1 = true;
        else if (item == "t2")
            c.temp2 = true;
        else if (item == "rh")
            c.humidity = true;
        else if (item == "p")
            c.pressure = true;
        else if (item == "fine")
            fineSeen = true;
        else
            return error = "unknown channel '" + item + "'", false;
    }
    channels = c;
    fine = fineSeen;
    return true;
}

}  // namespace

std::string SimUsage() {
    return R"(Usage: koral-panel-sim [options]

Serves a virtual Koral panel on a pseudo-terminal and registers it as a COM
port in the ports folder, so the koral program can open it like a real panel.
Runs until stopped (Ctrl+C, SIGTERM); then the COM link is removed.

Port:
  --com N|auto            COM number to register (default: auto, the lowest free)
  --ports-dir DIR         ports folder (default: $KORAL_PORTS_DIR, else "ports"
                          beside the koral program, or in ~/.config/koral when
                          the program's folder is not writable)
  --no-register           serve on the pseudo-terminal only
  --instant               answer at once instead of at 9600 baud
  --verbose               print every request heard (secrets masked)
  -h, --help              this text

Panel:
  --firmware V            firmware version, major x 100 + minor (default 218;
                          e.g. 105, 125, 206, 218)
  --serial N              panel serial number (default 4321)
  --measure-error         the panel reports a measurement error
  --no-printer            no printer support fitted (panel options)
  --no-modem              no modem support fitted (panel options)
  --printer-off           printer support switched off: its requests are declined
  --modem-off             modem support switched off: its requests are declined
  --clock now|SECONDS|"YYYY-MM-DD HH:MM:SS"
                          panel clock at start (default: the computer's time)

Probe:
  --probe aster|borea|none   attached probe, also the one configured (default aster)
  --probe-serial N        serial number of the attached probe
  --probe-version N       version of the attached probe
  --probe-cal MM-YYYY     calibration date of the attached probe
  --probe-cal-error       the probe reports a calibration error
  --borea-channels LIST   channels of a Borea probe: t1,t2,rh,fine (default t1,rh,fine)
  --aster-no-temp1        the Aster probe has no temperature channel
  --aster-no-rh           the Aster probe has no humidity channel

Barometer:
  --no-barometer          no barometer module: the default pressure is reported
  --sensor-type N         barometer sensor type (default 1)
  --baro-version N        barometer module version
  --baro-cal MM-YYYY      barometer calibration date (2001..2016)
  --default-pressure HPA  default pressure, 690..1200 hPa in steps of 2

Measurements (append ! to mark a value in error, e.g. --rh 45!):
  --temp1 C  --temp2 C  --rh PERCENT  --dew-point C  --vapour PPM  --pressure HPA
  --coarse                temperatures at 0.1 degree C instead of 0.01
  --drift MINUTES         let the values drift slowly over this period (0: off)

Settings registers:
  --set NAME=VALUE        auto-off (5 s units), display, history, print,
                          alarm-flags, alarm-delay, alarm-level1..8,
                          modem-options, modem-repeat, modem-port, modem-ip,
                          modem-number1..4, modem-text1..2, station,
                          modem-alarm1..12, modem-alarm-flags, print-header,
                          devices (32 hex digits), memory-interval,
                          memory-flags, default-pressure-code.
                          Numbers are decimal or 0x... hex. The PIN and the
                          PAP password are write-only and cannot be set here.

Logger memory:
  --pages N               memory size in pages of 256 bytes, 1..257 (default 64)
  --log-records N         records written at start, ending now (default 500)
  --log-interval MIN      interval between them (default 10)
  --log-channels LIST     t1,t2,rh,p (default t1,rh,p)
  --log-format F          narrow-fine (default), narrow-coarse, wide-fine, wide-coarse
  --no-overwrite          a full memory stops instead of wrapping around

Faults (N: the next N replies, or "always"):
  --silent N              no answer to the next N requests
  --delay MS              answer this much later
  --corrupt-lrc N         spoil the check byte
  --status-bit N          decline (status bit set)
  --omit-crlf N           leave the CR LF off
  --noise TEXT            send these bytes before every reply
  --split N[:MS]          send replies in pieces of N bytes, MS apart (default 1)
  --ignore CODE[,CODE]    never answer these request codes
  --unplugged             hear and say nothing
)";
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& result, std::string& error) {
    SimOptions o = result;
    // Probe details apply to whichever probe is chosen, in any order.
    std::optional<int> probeSerial, probeVersion, calMonth, calYear;
    bool probeCalError = false;
    std::optional<std::string> boreaChannels;
    std::optional<int> defaultPressure;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto integer = [&](long long low, long long high, long long& out) {
            std::string text;
            if (!value(text)) return false;
            const auto n = ParseInteger(text);
            if (!n || *n < low || *n > high) {
                error = arg + " takes a number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            out = *n;
            return true;
        };
        auto reading = [&](Reading& out) {
            std::string text;
            if (!value(text)) return false;
            const auto r = ParseReading(text);
            if (!r) return error = arg + " takes a number, optionally followed by !", false;
            out = *r;
            return true;
        };
        auto count = [&](int& out) {
            std::string text;
            if (!value(text)) return false;
            const auto c = ParseCount(text);
            if (!c) return error = arg + " takes a count or \"always\"", false;
            out = *c;
            return true;
        };
        std::string text;
        long long n = 0;
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--com") {
            if (!value(text)) return false;
            if (text == "auto") {
                o.comNumber = 0;
            } else {
                const auto number = ParseInteger(text);
                if (!number || *number < 1 || *number > kComNumberLast) {
                    return error = "--com takes 1.." + std::to_string(kComNumberLast) + " or auto", false;
                }
                o.comNumber = static_cast<int>(*number);
            }
        } else if (arg == "--ports-dir") {
            if (!value(o.portsDir)) return false;
        } else if (arg == "--no-register") {
            o.registerCom = false;
        } else if (arg == "--instant") {
            o.pacing = Pacing::Instant;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--firmware") {
            if (!integer(100, 999, n)) return false;
            o.state.firmwareVersion = static_cast<int>(n);
        } else if (arg == "--serial") {
            if (!integer(0, 65535, n)) return false;
            o.state.panelSerial = static_cast<int>(n);
        } else if (arg == "--measure-error") {
            o.state.measureError = true;
        } else if (arg == "--no-printer") {
            o.state.printerSupport = false;
        } else if (arg == "--no-modem") {
            o.state.modemSupport = false;
        } else if (arg == "--printer-off") {
            o.state.printerEnabled = false;
        } else if (arg == "--modem-off") {
            o.state.modemEnabled = false;
        } else if (arg == "--clock") {
            if (!value(text)) return false;
            if (text == "now") {
                o.clockFromComputer = true;
            } else if (const auto seconds = ParseInteger(text); seconds && *seconds >= 0 && *seconds <= 0xFFFFFFFFLL) {
                o.clockFromComputer = false;
                o.state.clockSeconds = *seconds;
            } else if (const auto when = ParseDateTime(text)) {
                o.clockFromComputer = false;
                o.state.clockSeconds = *when;
            } else {
                return error = "--clock takes now, seconds since 2000, or \"YYYY-MM-DD HH:MM:SS\"", false;
            }
        } else if (arg == "--probe") {
            if (!value(text)) return false;
            if (text == "aster")
                ConfigureProbe(o.state, ProbeKind::Aster);
            else if (text == "borea")
                ConfigureProbe(o.state, ProbeKind::Borea);
            else if (text == "none")
                ConfigureProbe(o.state, ProbeKind::None);
            else
                return error = "--probe takes aster, borea or none", false;
        } else if (arg == "--probe-serial") {
            if (!integer(0, 65535, n)) return false;
            probeSerial = static_cast<int>(n);
        } else if (arg == "--probe-version") {
            if (!integer(0, 255, n)) return false;
            probeVersion = static_cast<int>(n);
        } else if (arg == "--probe-cal" || arg == "--baro-cal") {
            int month = 0, year = 0;
            if (!value(text)) return false;
            if (!ParseMonthYear(text, month, year)) return error = arg + " takes MM-YYYY", false;
            if (arg == "--baro-cal") {
                o.state.baroCalMonth = month;
                o.state.baroCalYear = year;
            } else {
                calMonth = month;
                calYear = year;
            }
        } else if (arg == "--probe-cal-error") {
            probeCalError = true;
        } else if (arg == "--borea-channels") {
            if (!value(text)) return false;
            boreaChannels = text;
        } else if (arg == "--aster-no-temp1") {
            o.state.asterNoTemp1 = true;
        } else if (arg == "--aster-no-rh") {
            o.state.asterNoRh = true;
        } else if (arg == "--no-barometer") {
            o.state.barometerPresent = false;
        } else if (arg == "--sensor-type") {
            if (!integer(0, 255, n)) return false;
            o.state.baroSensorType = static_cast<int>(n);
        } else if (arg == "--baro-version") {
            if (!integer(0, 255, n)) return false;
            o.state.baroVersion = static_cast<int>(n);
        } else if (arg == "--default-pressure") {
            if (!integer(690, 1200, n)) return false;
            defaultPressure = static_cast<int>(n);
        } else if (arg == "--temp1") {
            if (!reading(o.state.temp1)) return false;
        } else if (arg == "--temp2") {
            if (!reading(o.state.temp2)) return false;
        } else if (arg == "--rh") {
            if (!reading(o.state.humidity)) return false;
        } else if (arg == "--dew-point") {
            if (!reading(o.state.dewPoint)) return false;
        } else if (arg == "--vapour") {
            if (!reading(o.state.vapour)) return false;
        } else if (arg == "--pressure") {
            if (!reading(o.state.pressure)) return false;
        } else if (arg == "--coarse") {
            o.state.fineResolution = false;
        } else if (arg == "--drift") {
            if (!integer(0, 10080, n)) return false;
            o.state.drift.periodMs = n * 60'000;
        } else if (arg == "--set") {
            if (!value(text)) return false;
            const size_t eq = text.find('=');
            if (eq == std::string::npos) return error = "--set takes NAME=VALUE", false;
            if (!ApplySetting(o.state.settings, text.substr(0, eq), text.substr(eq + 1), error)) return false;
        } else if (arg == "--pages") {
            if (!integer(1, kMaxPages, n)) return false;
            o.state.memory.Resize(static_cast<int>(n));
        } else if (arg == "--log-records") {
            if (!integer(0, 1000000, n)) return false;
            o.logRecords = static_cast<int>(n);
        } else if (arg == "--log-interval") {
            if (!integer(1, 64799, n)) return false;
            o.logIntervalMinutes = static_cast<int>(n);
        } else if (arg == "--log-channels") {
            bool ignored = false;
            if (!value(text) || !ParseChannels(text, o.logChannels, ignored, error)) return false;
        } else if (arg == "--log-format") {
            if (!value(text)) return false;
            if (text == "narrow-fine")
                o.logChannels.wide = false, o.logChannels.fine = true;
            else if (text == "narrow-coarse")
                o.logChannels.wide = false, o.logChannels.fine = false;
            else if (text == "wide-fine")
                o.logChannels.wide = true, o.logChannels.fine = true;
            else if (text == "wide-coarse")
                o.logChannels.wide = true, o.logChannels.fine = false;
            else
                return error = "--log-format takes narrow-fine, narrow-coarse, wide-fine or wide-coarse", false;
        } else if (arg == "--no-overwrite") {
            o.state.memory.SetOverwrite(false);
        } else if (arg == "--silent") {
            if (!count(o.faults.silentRequests)) return false;
        } else if (arg == "--delay") {
            if (!integer(0, 600'000, n)) return false;
            o.faults.answerDelayMs = n;
        } else if (arg == "--corrupt-lrc") {
            if (!count(o.faults.corruptLrc)) return false;
        } else if (arg == "--status-bit") {
            if (!count(o.faults.statusBitSet)) return false;
        } else if (arg == "--omit-crlf") {
            if (!count(o.faults.omitCrLf)) return false;
        } else if (arg == "--noise") {
            if (!value(o.faults.noiseBetweenReplies)) return false;
        } else if (arg == "--split") {
            if (!value(text)) return false;
            const size_t colon = text.find(':');
            const auto size = ParseInteger(text.substr(0, colon));
            const auto gap =
                colon == std::string::npos ? std::optional<long long>(1) : ParseInteger(text.substr(colon + 1));
            if (!size || *size < 1 || *size > 1000 || !gap || *gap < 0 || *gap > 10'000) {
                return error = "--split takes N or N:MS", false;
            }
            o.faults.splitReplies = static_cast<int>(*size);
            o.faults.splitGapMs = *gap;
        } else if (arg == "--ignore") {
            if (!value(text)) return false;
            std::stringstream in(text);
            std::string item;
            while (std::getline(in, item, ',')) {
                const auto code = ParseInteger(item);
                if (!code || *code < 1 || *code > 60) return error = "--ignore takes request codes 1..60", false;
                o.faults.ignoredRequests.push_back(static_cast<int>(*code));
            }
        } else if (arg == "--unplugged") {
            o.faults.unplugged = true;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }

    ProbeIdentity& probe = o.state.probe == ProbeKind::Borea ? o.state.borea : o.state.aster;
    if (probeSerial) probe.serial = *probeSerial;
    if (probeVersion) probe.version = *probeVersion;
    if (calMonth) probe.calMonth = *calMonth, probe.calYear = *calYear;
    if (probeCalError) probe.calError = true;
    if (boreaChannels) {
        LoggerChannels channels;
        bool fine = false;
        if (!ParseChannels(*boreaChannels, channels, fine, error)) return false;
        if (channels.pressure) return error = "a Borea probe has no pressure channel", false;
        o.state.boreaTemp1 = channels.temp1;
        o.state.boreaTemp2 = channels.temp2;
        o.state.boreaHumidity = channels.humidity;
        o.state.boreaFineRes = fine;
    }
    if (defaultPressure) o.state.settings.defPressureCode = static_cast<std::uint16_t>((*defaultPressure - 690) / 2);
    o.state.settings.memoryInterval = static_cast<std::uint16_t>(o.logIntervalMinutes);
    result = std::move(o);
    return true;
}

void FillDemoLog(PanelState& state, const SimOptions& options, std::int64_t endSeconds) {
    CLoggerMemory& memory = state.memory;
    if (options.logRecords <= 0) return;
    const std::int64_t step = static_cast<std::int64_t>(options.logIntervalMinutes) * 60;
    const std::int64_t start = std::max<std::int64_t>(endSeconds - step * options.logRecords, 0);
    auto sample = [&](int i) {
        const double phase = 2.0 * std::numbers::pi * i / 144.0;  // a daily swing at 10-minute steps
        LoggerSample s{state.temp1, state.temp2, state.humidity, state.pressure};
        s.temp1.value += 2.0 * std::sin(phase);
        s.temp2.value += 1.5 * std::sin(phase + 0.5);
        s.humidity.value = std::clamp(s.humidity.value - 8.0 * std::sin(phase), 0.0, 100.0);
        s.pressure.value += 3.0 * std::cos(phase / 3.0);
        return s;
    };
    memory.Erase();
    if (!memory.StartSeries(options.logChannels, static_cast<std::uint32_t>(start),
                            static_cast<std::uint16_t>(options.logIntervalMinutes), sample(0), state.baroSensorType)) {
        return;
    }
    for (int i = 1; i < options.logRecords; ++i) {
        if (!memory.Append(sample(i), state.baroSensorType)) break;  // full, not overwriting
    }
}

std::int64_t ComputerPanelSeconds() { return PanelTimeToSeconds(LocalSystemTime()); }

std::string ResolvePortsDir(const std::string& fromOption) {
    if (!fromOption.empty()) return fromOption;
    const char* configured = std::getenv("KORAL_PORTS_DIR");
    if (configured != nullptr && configured[0] != '\0') return configured;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path ownDir = ec ? fs::current_path(ec) : self.parent_path();
    if (fs::is_regular_file(ownDir / "koral", ec)) return PortsFolderFor(ownDir.string());
#ifdef KORAL_PROGRAM_DIR
    if (fs::is_regular_file(fs::path(KORAL_PROGRAM_DIR) / "koral", ec)) {
        return PortsFolderFor(KORAL_PROGRAM_DIR);
    }
#endif
    return PortsFolderFor(ownDir.string());
}

}  // namespace koral::sim
