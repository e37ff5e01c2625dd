// The request engine, its panel state and a recording host wired to a panel
// on one virtual clock. The panel is any type with Receive(bytes, nowMs),
// TakeOutput(nowMs) and NextOutputDueMs() (-1: nothing queued).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/RecordingHost.h"
#include "protocol/KoralDecoder.h"
#include "sequencer/RequestEngine.h"

namespace koral::test {

template <typename Panel>
class Simulation {
public:
    explicit Simulation(Panel* panel) : m_panel(panel) {
        host.onWrite = [this](std::string_view frame) {
            if (m_panel != nullptr && connected) m_panel->Receive(frame, host.nowMs);
        };
    }

    void Start() { engine.Start(); }

    void Feed(std::string_view bytes) {
        for (char c : bytes) engine.OnByte(static_cast<std::uint8_t>(c));
    }

    // Handles every event (panel output, timer) due up to `limitMs`, then
    // sets the clock to it.
    void RunUntil(std::int64_t limitMs) {
        while (Step(limitMs)) {
        }
        host.nowMs = std::max(host.nowMs, limitMs);
    }
    void RunFor(std::int64_t durationMs) { RunUntil(host.nowMs + durationMs); }

    // Runs until `done` holds (checked after each event) or `limitMs` of
    // virtual time have passed. Returns whether it held.
    bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
        const std::int64_t end = host.nowMs + limitMs;
        while (!done()) {
            if (!Step(end)) return false;
        }
        return true;
    }

    // Runs until `count` more frames have been written.
    bool RunFrames(std::size_t count, std::int64_t limitMs = 600000) {
        const std::size_t target = host.frames.size() + count;
        return RunUntil([&] { return host.frames.size() >= target; }, limitMs);
    }

    CKoralDecoder panelState;
    RecordingHost host;
    RecordingMemorySink sink;  // of a memory download started with StartMemoryDownload(sink)
    CRequestEngine engine{panelState, host};
    bool connected = true;  // false: frames go nowhere

private:
    bool Step(std::int64_t limitMs) {
        const std::int64_t timerDue = host.NextTimerDueMs();
        std::int64_t panelDue = m_panel != nullptr ? m_panel->NextOutputDueMs() : -1;
        if (panelDue < 0) panelDue = kNever;
        if (std::min(timerDue, panelDue) > limitMs) return false;
        if (panelDue <= timerDue) {
            host.nowMs = std::max(host.nowMs, panelDue);
            Feed(m_panel->TakeOutput(host.nowMs));
        } else {
            engine.OnTimer(host.TakeDueTimer());
        }
        return true;
    }

    Panel* m_panel;
};

}  // namespace koral::test
