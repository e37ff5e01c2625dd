// The request engine against the virtual panel on a pseudo-terminal, through
// the program's own serial port, in real time: the panel paces its replies at
// 9600 baud and the port sends each request after 100 ms of line silence.
//
// Prints the polling cycles per minute and the time of a full memory
// download, each next to its wire limit: the bytes that crossed the line at
// 960 bytes per second plus 100 ms of silence before each request.
// Asserts nothing.
//
//   bench_sequencer [--poll-seconds S] [--pages N] [--no-memory]
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "PtyPanelServer.h"
#include "VirtualPanel.h"
#include "link/PortByteSink.h"
#include "link/SerialPort.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"
#include "sequencer/RequestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWireBytesPerSecond = 960.0;  // 9600 baud, 8N1
constexpr double kSilenceSeconds = 0.100;      // before each request

struct Counters {
    Clock::time_point time;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t requests = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double WireLimitSeconds(const Counters& from, const Counters& to, bool countRequestBytes = true) {
    double bytes = static_cast<double>(to.bytesIn - from.bytesIn);
    if (countRequestBytes) bytes += static_cast<double>(to.bytesOut - from.bytesOut);
    return bytes / kWireBytesPerSecond + kSilenceSeconds * static_cast<double>(to.requests - from.requests);
}

// A pseudo-terminal carries the program's requests at once; only the panel
// paces its replies. This limit leaves the request bytes out.
void PrintPtyNote(const Counters& from, const Counters& to, double measuredSeconds) {
    const double limit = WireLimitSeconds(from, to, false);
    std::printf(
        "  (the pseudo-terminal sends requests instantly: without their bytes the limit is %.2f s,\n"
        "   ratio %.3f, so the engine and the port add %.1f ms per request)\n",
        limit, limit / measuredSeconds,
        (measuredSeconds - limit) * 1000.0 / static_cast<double>(to.requests - from.requests));
}

// The window side: receives the port's bytes on the reader thread, runs the
// engine and its timers on this thread, as the main window does.
class BenchWindow : public koral::IPortByteSink, public koral::ISequencerHost {
public:
    void Attach(koral::CRequestEngine* engine, koral::CCommPort* port) {
        m_engine = engine;
        m_port = port;
    }

    // Reader thread.
    void PostByte(std::uint8_t b) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_incoming.push_back(b);
        }
        m_wake.notify_one();
    }

    // Engine.
    bool PortExists() const override { return m_port != nullptr; }
    void WriteFrame(std::string_view frame) override {
        const int unit = koral::HexValue(frame[0]) * 16 + koral::HexValue(frame[1]);
        const int reg = koral::HexValue(frame[2]) * 16 + koral::HexValue(frame[3]);
        if (downloadArmed && koral::RequestFromAddress(unit, reg) == koral::REQ_DEFPRESSURE_READ) {
            downloadArmed = false;
            downloadStart = Snapshot();
        }
        m_port->Write(frame);
        m_now.bytesOut += frame.size();
        ++m_now.requests;
    }
    void StartTimer(int id, int periodMs) override {
        m_timers[id] = Timer{Clock::now() + std::chrono::milliseconds(periodMs), periodMs};
    }
    void StopTimer(int id) override { m_timers.erase(id); }
    void UpdateDisplay(bool dataValid) override {
        if (dataValid) {
            cycleEnds.push_back(Snapshot());
        } else {
            ++notValidUpdates;
        }
    }
    void LoadFromPanel(koral::SettingsExchange) override {}
    bool MemoryWindowExists() const override { return memoryWindow; }
    bool MemoryCancelRequested() const override { return false; }
    void SetFallbackPressure(double) override {}
    void BeginPages(int pages) override { pagesReported = pages; }
    void StoreEmptyPage(int) override { ++emptyPages; }
    void StorePage(int, const std::array<std::uint8_t, 256>&) override { ++storedPages; }
    void FinishDownload(int) override { downloadEnd = Snapshot(); }
    void CancelDone() override {}
    void CloseWaitWindow() override {}
    void ShowMessage(int stringId, koral::MessageIcon) override { std::printf("  message %d\n", stringId); }

    Counters Snapshot() const {
        Counters c = m_now;
        c.time = Clock::now();
        return c;
    }

    // Handles bytes and timers until `done` holds or `deadline` passes.
    template <typename Done>
    bool RunUntil(Done done, Clock::time_point deadline) {
        while (!done()) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return false;
            FireDueTimers(now);
            std::deque<std::uint8_t> bytes;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait_until(lock, std::min(NextTimerDue(), deadline), [&] { return !m_incoming.empty(); });
                bytes.swap(m_incoming);
            }
            for (std::uint8_t b : bytes) {
                ++m_now.bytesIn;
                m_engine->OnByte(b);
                if (done()) break;
            }
        }
        return true;
    }

    std::vector<Counters> cycleEnds;
    int notValidUpdates = 0;
    bool memoryWindow = false;
    bool downloadArmed = false;
    Counters downloadStart;
    Counters downloadEnd;
    int pagesReported = 0;
    int storedPages = 0;
    int emptyPages = 0;

private:
    struct Timer {
        Clock::time_point due;
        int periodMs;
    };

    Clock::time_point NextTimerDue() const {
        Clock::time_point due = Clock::now() + std::chrono::milliseconds(50);
        for (const auto& [id, timer] : m_timers) due = std::min(due, timer.due);
        return due;
    }

    void FireDueTimers(Clock::time_point now) {
        for (;;) {
            int id = 0;
            Clock::time_point earliest = now + std::chrono::hours(1);
            for (const auto& [timerId, timer] : m_timers) {
                if (timer.due <= now && timer.due < earliest) {
                    earliest = timer.due;
                    id = timerId;
                }
            }
            if (id == 0) return;
            Timer& timer = m_timers[id];
            timer.due += std::chrono::milliseconds(timer.periodMs);
            m_engine->OnTimer(id);
        }
    }

    koral::CRequestEngine* m_engine = nullptr;
    koral::CCommPort* m_port = nullptr;
    std::map<int, Timer> m_timers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::uint8_t> m_incoming;
    Counters m_now;
};

// Records until every page of the memory holds data.
void FillMemory(koral::sim::CLoggerMemory& memory, int pages) {
    memory.Resize(pages);
    koral::sim::LoggerSample sample{{21.5, false}, {0, false}, {45.0, false}, {1013.2, false}};
    memory.StartSeries({}, 763821296, 1, sample, 1);
    while (memory.UsedPages() < memory.PageCount()) {
        sample.temp1.value += 0.01;
        if (!memory.Append(sample, 1)) break;
    }
}

// `ratio` is the achieved speed over the wire limit's speed (1.0: as fast as the line allows).
void PrintFigure(const char* what, double measured, double limit, const char* unit, double ratio) {
    std::printf("%-28s %9.2f %-5s  wire limit %9.2f %-5s  ratio %.3f\n", what, measured, unit, limit, unit, ratio);
}

}  // namespace

int main(int argc, char** argv) {
    double pollSeconds = 60;
    int pages = 257;
    bool withMemory = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--poll-seconds" && i + 1 < argc) {
            pollSeconds = std::atof(argv[++i]);
        } else if (arg == "--pages" && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (arg == "--no-memory") {
            withMemory = false;
        } else {
            std::fprintf(stderr, "usage: %s [--poll-seconds S] [--pages N] [--no-memory]\n", argv[0]);
            return 2;
        }
    }

    char portsDir[] = "/tmp/koral-bench-XXXXXX";
    if (mkdtemp(portsDir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("KORAL_PORTS_DIR", portsDir, 1);

    koral::sim::CVirtualPanel panel;
    panel.SetPacing(koral::sim::Pacing::Baud9600);
    FillMemory(panel.State().memory, pages);
    koral::sim::CPtyPanelServer server(panel);
    constexpr int kComNumber = 1;
    if (!server.Start() || !server.RegisterComPort(portsDir, kComNumber)) {
        std::fprintf(stderr, "virtual panel: %s\n", server.LastError().c_str());
        return 1;
    }

    BenchWindow window;
    koral::CKoralDecoder panelState;
    koral::CSerialPort port;
    port.Configure(&window, kComNumber, "");
    if (!port.Open() || !port.Start()) {
        std::fprintf(stderr, "cannot open COM%d (%s)\n", kComNumber, server.DevicePath().c_str());
        return 1;
    }
    koral::CRequestEngine engine(panelState, window);
    window.Attach(&engine, &port);

    std::printf("virtual panel on %s, firmware %d, Aster probe; memory of %d pages\n", server.DevicePath().c_str(),
                panel.State().firmwareVersion, pages);
    engine.Start();

    // Polling: whole cycles from one return to request 1 to another.
    const Clock::time_point start = Clock::now();
    window.RunUntil([&] { return !window.cycleEnds.empty(); }, start + std::chrono::seconds(30));
    if (window.cycleEnds.empty()) {
        std::fprintf(stderr, "the panel did not answer\n");
        return 1;
    }
    const Counters first = window.cycleEnds.front();
    const Clock::time_point pollEnd = first.time + std::chrono::milliseconds(static_cast<long>(pollSeconds * 1000));
    window.RunUntil([&] { return window.cycleEnds.back().time >= pollEnd; }, pollEnd + std::chrono::seconds(30));
    const Counters last = window.cycleEnds.back();
    const double cycles = static_cast<double>(window.cycleEnds.size() - 1);
    const double elapsed = Seconds(last.time - first.time);
    const double limit = WireLimitSeconds(first, last);
    std::printf("\npolling: %.0f cycles in %.2f s, %.1f requests and %.1f bytes on the wire per cycle\n", cycles,
                elapsed, static_cast<double>(last.requests - first.requests) / cycles,
                static_cast<double>((last.bytesIn - first.bytesIn) + (last.bytesOut - first.bytesOut)) / cycles);
    PrintFigure("polling cycles per minute", cycles / elapsed * 60.0, cycles / limit * 60.0, "/min", limit / elapsed);
    PrintPtyNote(first, last, elapsed);
    if (window.notValidUpdates > 1) std::printf("  (%d link-lost updates)\n", window.notValidUpdates - 1);

    if (withMemory) {
        window.memoryWindow = true;
        window.downloadArmed = true;
        engine.StartRead(koral::SettingsExchange::MemoryDownload);
        const bool done =
            window.RunUntil([&] { return !engine.MemDownloadActive(); }, Clock::now() + std::chrono::minutes(30));
        if (!done || window.downloadEnd.time == Clock::time_point{}) {
            std::fprintf(stderr, "the memory download did not finish\n");
            return 1;
        }
        const Counters& a = window.downloadStart;
        const Counters& b = window.downloadEnd;
        std::printf(
            "\nmemory download: %d pages reported, %d stored, %d empty; %llu requests, %llu bytes on the wire\n",
            window.pagesReported, window.storedPages, window.emptyPages,
            static_cast<unsigned long long>(b.requests - a.requests),
            static_cast<unsigned long long>((b.bytesIn - a.bytesIn) + (b.bytesOut - a.bytesOut)));
        const double took = Seconds(b.time - a.time);
        const double wire = WireLimitSeconds(a, b);
        PrintFigure("memory download time", took, wire, "s", wire / took);
        PrintPtyNote(a, b, took);
    }

    server.Stop();
    rmdir(portsDir);
    return 0;
}
