// A panel being polled by the request engine on a virtual clock; settings
// exchanges are started from there. `Panel` is the scripted panel or the
// virtual panel: anything Simulation drives that also keeps RequestLog(), the
// requests it received in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/Simulation.h"
#include "protocol/KoralRequest.h"
#include "sequencer/SettingsExchange.h"

namespace koral::test {

// The parameters a frame carries: between "UURR00" and the LRC.
inline std::string Params(const std::string& frame) { return frame.substr(6, frame.size() - 10); }

template <typename Panel>
class EngineFixture : public testing::Test {
protected:
    // Starts polling and lets the cycle run for a while.
    void StartPolling() {
        sim.Start();
        ASSERT_TRUE(sim.RunFrames(10));
    }

    // Runs until the cycle is back at request 1 after the panel's `mark`-th
    // request; returns the requests the panel received in between (without
    // that 1).
    std::vector<int> RequestsUntilIdent(std::size_t mark, std::int64_t limitMs = 120000) {
        const std::vector<int>& log = panel.RequestLog();
        EXPECT_TRUE(sim.RunUntil([&] { return log.size() > mark && log.back() == REQ_PANEL_IDENT; }, limitMs));
        std::vector<int> got(log.begin() + static_cast<std::ptrdiff_t>(std::min(mark, log.size())), log.end());
        if (!got.empty()) got.pop_back();
        return got;
    }

    std::vector<int> Read(SettingsExchange exchange) {
        const std::size_t mark = panel.RequestLog().size();
        if (exchange == SettingsExchange::MemoryDownload) {
            EXPECT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
        } else {
            EXPECT_TRUE(sim.engine.StartRead(exchange));
        }
        return RequestsUntilIdent(mark);
    }

    // Starts the write with its wait window shown, as the dialogs do.
    std::vector<int> Write(SettingsExchange exchange) {
        StartWrite(exchange);
        return RequestsUntilIdent(m_writeRequestMark);
    }
    void StartWrite(SettingsExchange exchange) {
        m_writeStartMs = sim.host.nowMs;
        m_writeMark = sim.host.frames.size();
        m_writeRequestMark = panel.RequestLog().size();
        EXPECT_TRUE(sim.engine.StartWrite(exchange));
        sim.host.waitWindowShown = true;
    }

    // The parameters of the frames of these requests written since the
    // engine's `frameMark`-th frame, in order.
    std::vector<std::string> ParamsSince(std::size_t frameMark, std::initializer_list<int> requests) const {
        std::vector<std::string> params;
        for (std::size_t i = frameMark; i < sim.host.frames.size(); ++i) {
            const SentFrame& f = sim.host.frames[i];
            if (std::find(requests.begin(), requests.end(), f.request) != requests.end()) {
                params.push_back(Params(f.frame));
            }
        }
        return params;
    }

    // Frames of the last write, by position in its sequence.
    const SentFrame& WriteFrame(std::size_t index) const { return sim.host.frames.at(m_writeMark + index); }

    Panel panel;
    Simulation<Panel> sim{&panel};
    std::int64_t m_writeStartMs = 0;
    std::size_t m_writeMark = 0;         // in the frames the engine wrote
    std::size_t m_writeRequestMark = 0;  // in the requests the panel received
};

}  // namespace koral::test
