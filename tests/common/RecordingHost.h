// A host for the request engine that records everything the engine does and
// keeps the window timers on a virtual clock driven by the test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"
#include "sequencer/MemorySink.h"
#include "sequencer/SequencerHost.h"

namespace koral::test {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The request a frame carries, from its unit and register.
inline int RequestOfFrame(std::string_view frame) {
    if (frame.size() < 4) return 0;
    const int unit = HexValue(frame[0]) * 16 + HexValue(frame[1]);
    const int reg = HexValue(frame[2]) * 16 + HexValue(frame[3]);
    return RequestFromAddress(unit, reg);
}

struct SentFrame {
    std::int64_t timeMs;
    int request;
    std::string frame;
};

struct DisplayUpdate {
    std::int64_t timeMs;
    bool dataValid;
};

struct ShownMessage {
    std::int64_t timeMs;
    int stringId;
    MessageIcon icon;
};

class RecordingHost : public ISequencerHost {
public:
    // --- what the engine calls
    std::int64_t NowMs() const override { return nowMs; }
    bool PortExists() const override { return portExists; }
    void WriteFrame(std::string_view frame) override {
        frames.push_back({nowMs, RequestOfFrame(frame), std::string(frame)});
        if (onWrite) onWrite(frame);
    }
    void StartTimer(int id, int periodMs) override {
        m_timers[id] = Timer{nowMs + periodMs, periodMs, m_timerSequence++};
        timerStarts.push_back({nowMs, id, periodMs});
    }
    void StopTimer(int id) override { m_timers.erase(id); }
    void UpdateDisplay(bool dataValid) override {
        displayUpdates.push_back({nowMs, dataValid});
        if (onUpdateDisplay) onUpdateDisplay(dataValid);
    }
    void LoadFromPanel(SettingsExchange dialog) override { loads.push_back({nowMs, dialog}); }
    void ReplyAccepted(int request) override { accepted.push_back(request); }
    void CloseWaitWindow() override {
        closeCalls.push_back(nowMs);
        if (waitWindowShown) waitClosedAtMs.push_back(nowMs);
        waitWindowShown = false;
    }
    void ShowMessage(int stringId, MessageIcon icon) override { messages.push_back({nowMs, stringId, icon}); }

    // --- the virtual clock
    // When the next timer is due; kNever when none runs.
    std::int64_t NextTimerDueMs() const {
        std::int64_t due = kNever;
        for (const auto& [id, timer] : m_timers) due = std::min(due, timer.dueMs);
        return due;
    }
    // Fires the earliest due timer (the one started first on a tie): the
    // clock moves to its due time, a repeating timer is re-armed, and the id
    // is returned for the caller to hand to the engine. 0 when none runs.
    int TakeDueTimer() {
        int id = 0;
        const Timer* best = nullptr;
        for (const auto& [timerId, timer] : m_timers) {
            if (best == nullptr || timer.dueMs < best->dueMs ||
                (timer.dueMs == best->dueMs && timer.sequence < best->sequence)) {
                best = &timer;
                id = timerId;
            }
        }
        if (best == nullptr) return 0;
        nowMs = best->dueMs;
        Timer& timer = m_timers[id];
        timer.dueMs += timer.periodMs;
        return id;
    }
    bool TimerRunning(int id) const { return m_timers.count(id) != 0; }

    std::vector<int> Requests() const {
        std::vector<int> codes;
        for (const SentFrame& f : frames) codes.push_back(f.request);
        return codes;
    }
    std::vector<int> RequestsFrom(std::size_t first) const {
        std::vector<int> codes;
        for (std::size_t i = first; i < frames.size(); ++i) codes.push_back(frames[i].request);
        return codes;
    }
    std::vector<std::string> FramesFrom(std::size_t first) const {
        std::vector<std::string> out;
        for (std::size_t i = first; i < frames.size(); ++i) out.push_back(frames[i].frame);
        return out;
    }

    struct TimerStart {
        std::int64_t timeMs;
        int id;
        int periodMs;
    };
    struct Load {
        std::int64_t timeMs;
        SettingsExchange dialog;
    };

    std::int64_t nowMs = 0;
    bool portExists = true;
    bool waitWindowShown = false;

    std::vector<SentFrame> frames;
    std::vector<TimerStart> timerStarts;
    std::vector<DisplayUpdate> displayUpdates;
    std::vector<Load> loads;
    std::vector<std::int64_t> closeCalls;
    std::vector<std::int64_t> waitClosedAtMs;
    std::vector<ShownMessage> messages;
    std::vector<int> accepted;  // requests whose replies were accepted

    std::function<void(std::string_view)> onWrite;
    std::function<void(bool)> onUpdateDisplay;

private:
    struct Timer {
        std::int64_t dueMs;
        int periodMs;
        std::uint64_t sequence;
    };
    std::map<int, Timer> m_timers;
    std::uint64_t m_timerSequence = 0;
};

// A memory download's sink that records what the engine hands it, one text
// per call ("fallback 10132", "begin 4", "page 0:<first byte>", "empty 2",
// "finish 1", "stopped").
class RecordingMemorySink : public IMemorySink {
public:
    bool Receiving() const override { return receiving; }
    bool StopRequested() const override { return stopRequested; }
    void Stopped() override {
        calls.push_back("stopped");
        receiving = false;
        stopRequested = false;
    }
    void SetFallbackPressure(double hPa) override {
        calls.push_back("fallback " + std::to_string(static_cast<int>(hPa * 10)));
    }
    void BeginPages(int pages) override { calls.push_back("begin " + std::to_string(pages)); }
    void StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page) override {
        calls.push_back("page " + std::to_string(index) + ":" + std::to_string(page[0]));
    }
    void StoreEmptyPage(int index) override { calls.push_back("empty " + std::to_string(index)); }
    void FinishDownload(int sensorType) override {
        calls.push_back("finish " + std::to_string(sensorType));
        receiving = false;
        if (onFinish) onFinish();
    }

    bool receiving = true;  // false: the window has gone
    bool stopRequested = false;
    std::vector<std::string> calls;
    std::function<void()> onFinish;
};

}  // namespace koral::test
