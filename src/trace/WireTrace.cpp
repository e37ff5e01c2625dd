/*
 * Builds and writes the trace lines. FormatLine makes the stamped text, CWireTrace::Write
 * serializes calls under its mutex and hands each line to the writer, and the pointer set by
 * SetActiveTrace decides which trace the inline Trace calls reach. StartTraceFromEnvironment
 * creates the one trace the program keeps for KORAL_TRACE.
 */
#include "trace/WireTrace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace koral {

namespace {

// The default clock when the constructor gets an empty one.
std::int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The trace started from the environment: its file and its sink live until
// the program ends.
struct EnvironmentTrace {
    std::FILE* file = nullptr;
    CWireTrace* trace = nullptr;
};

}  // namespace

std::string_view TraceEventName(TraceEvent event) {
    switch (event) {
        case TraceEvent::PortOpened: return "port opened";
        case TraceEvent::PortClosed: return "port closed";
        case TraceEvent::PortFailed: return "port failed";
        case TraceEvent::FrameSent: return "frame sent";
        case TraceEvent::FrameWritten: return "frame written";
        case TraceEvent::LineReceived: return "line received";
        case TraceEvent::LineAccepted: return "line accepted";
        case TraceEvent::LineRefused: return "line refused";
        case TraceEvent::ResponseTimeout: return "response time-out";
        case TraceEvent::LinkLost: return "link lost";
        case TraceEvent::RefusalPause: return "refusal pause";
        case TraceEvent::TimerStarted: return "timer started";
        case TraceEvent::TimerStopped: return "timer stopped";
    }
    // Reached only for a value outside the listed enumerators, so such a value still yields a
    // readable word.
    return "event";
}

std::string PrintableBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            out += "<CR>";
        } else if (byte == '\n') {
            out += "<LF>";
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += '<';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
            out += '>';
        } else {
            out += c;
        }
    }
    return out;
}

std::string MaskedBytes(std::string_view frame, std::size_t keep) {
    std::size_t end = frame.size();
    // Only one trailing CR LF is spared, and a keep at or beyond the end masks nothing;
    // "P1234\r\n" with keep 1 becomes "P****\r\n".
    if (end >= 2 && frame.substr(end - 2) == "\r\n") {
        end -= 2;
    }
    std::string out(frame);
    for (std::size_t i = keep; i < end; ++i) {
        out[i] = '*';
    }
    return out;
}

CWireTrace::CWireTrace(Writer writer, Clock clock) : m_writer(std::move(writer)), m_clock(std::move(clock)) {
    if (!m_clock) {
        m_clock = SystemNowMs;
    }
}

std::string CWireTrace::FormatLine(std::int64_t msSinceEpoch, TraceEvent event, std::string_view detail) {
    const std::time_t seconds = static_cast<std::time_t>(msSinceEpoch / 1000);
    // For a time before the epoch both quotients truncate toward zero, so ms comes out negative
    // and is printed as 000 below.
    const int ms = static_cast<int>(msSinceEpoch % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  ms < 0 ? 0 : ms);
    std::string line(stamp);
    line += ' ';
    line += TraceEventName(event);
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    return line;
}

void CWireTrace::Write(TraceEvent event, std::string_view detail) {
    // The lock also covers the clock call, so lines reach the writer in the order of their stamps
    // even when several threads write.
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string line = FormatLine(m_clock(), event, detail);
    if (m_writer) {
        m_writer(line);
    }
}

// The exchange is atomic and hands back the trace that was in force, so the caller can decide when
// that one may be freed.
CWireTrace* SetActiveTrace(CWireTrace* trace) { return trace_detail::g_active.exchange(trace); }

bool StartTraceFromEnvironment() {
    const char* target = std::getenv("KORAL_TRACE");
    if (target == nullptr || target[0] == '\0') {
        // An unset or empty variable means tracing stays off, which is not a failure.
        return true;
    }
    // A function-local static, so a second call after a successful start leaves the running trace
    // alone.
    static EnvironmentTrace environment;
    if (environment.trace != nullptr) {
        return true;  // already started
    }
    if (std::strcmp(target, "-") == 0) {
        environment.file = stderr;
    } else {
        environment.file = std::fopen(target, "a");
        if (environment.file == nullptr) {
            std::fprintf(stderr, "koral: cannot open the trace file %s: %s\n", target, std::strerror(errno));
            // environment.trace stays null here, so a later call tries to open the file again.
            return false;
        }
    }
    std::FILE* file = environment.file;
    // Never deleted: the ports' threads may still write while the program ends.
    environment.trace = new CWireTrace([file](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    });
    SetActiveTrace(environment.trace);
    return true;
}

}  // namespace koral
