// The wire trace: one line per event of the conversation with the panel
// (ports opened, closed or failing, frames sent, lines received, accepted or
// refused, time-outs, the lost link, the refusal pause, timers), each with a
// millisecond time stamp. It is for the people who diagnose a panel in the
// field and is switched on by the environment variable KORAL_TRACE (a file
// name, or "-" for standard error).
//
// Off by default. While it is off every Trace... call costs one load and one
// branch: nothing is formatted and nothing is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace koral {

// The events of the trace, in the words its lines use.
enum class TraceEvent {
    PortOpened,       // detail: the port ("COM3")
    PortClosed,       // detail: the port
    PortFailed,       // detail: the port, what failed and why
    FrameSent,        // detail: the request and its frame
    FrameWritten,     // detail: the port and how many bytes went out
    LineReceived,     // detail: the line as received
    LineAccepted,     // detail: the request it answered
    LineRefused,      // detail: the request and the reason
    ResponseTimeout,  // detail: the request and the count of silent periods
    LinkLost,         // detail: why
    RefusalPause,     // detail: the pause and the request that follows it
    TimerStarted,     // detail: id and period
    TimerStopped,     // detail: id
};

// The word of an event in a trace line ("port opened", "line refused").
std::string_view TraceEventName(TraceEvent event);

// `text` with CR shown as <CR>, LF as <LF> and any other byte outside
// printable ASCII as <xx> (two hex digits), so a line of the trace stays one
// line whatever the panel sent.
std::string PrintableBytes(std::string_view text);

// `frame` with everything after its first `keep` characters replaced by '*'
// (a trailing CR LF stays as it is): a PIN or a password never reaches the
// trace, while the request's address and the frame's length still show.
std::string MaskedBytes(std::string_view frame, std::size_t keep);

class CWireTrace {
public:
    // Milliseconds since the epoch, local time zone applied by the stamp.
    using Clock = std::function<std::int64_t()>;
    // Receives one finished line (without the line end).
    using Writer = std::function<void(std::string_view line)>;

    // The system clock when `clock` is empty.
    CWireTrace(Writer writer, Clock clock = {});

    // "HH:MM:SS.mmm <event>: <detail>" (": <detail>" left out when empty).
    void Write(TraceEvent event, std::string_view detail);

    // The line Write would hand to the writer at `msSinceEpoch`.
    static std::string FormatLine(std::int64_t msSinceEpoch, TraceEvent event, std::string_view detail);

private:
    Writer m_writer;
    Clock m_clock;
    std::mutex m_lock;  // the ports' reader threads and the window thread write
};

namespace trace_detail {
// The trace in force, null while tracing is off.
inline std::atomic<CWireTrace*> g_active{nullptr};
}  // namespace trace_detail

// True while a trace is in force.
inline bool TraceOn() { return trace_detail::g_active.load(std::memory_order_acquire) != nullptr; }

// Writes one event when a trace is in force; otherwise does nothing.
inline void Trace(TraceEvent event, std::string_view detail = {}) {
    if (CWireTrace* trace = trace_detail::g_active.load(std::memory_order_acquire)) {
        trace->Write(event, detail);
    }
}

// Puts `trace` in force (null switches tracing off); returns the trace that
// was in force. The caller keeps the trace alive while it is in force.
CWireTrace* SetActiveTrace(CWireTrace* trace);

// Reads KORAL_TRACE and, when it names a file (or "-"), puts a trace writing
// there in force for the rest of the program. The file is appended to and
// every line is flushed at once, so a trace survives a crash. Returns false
// (and writes why on standard error) when the file cannot be opened; tracing
// then stays off.
bool StartTraceFromEnvironment();

}  // namespace koral
