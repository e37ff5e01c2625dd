// Drives the request engine with arbitrary input: received bytes mixed with
// timer expiries, settings exchanges and memory-window changes. Each input
// byte below 0xF0 is a received byte; 0xF0..0xFF start an operation whose
// argument is the next byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/RecordingHost.h"
#include "protocol/KoralDecoder.h"
#include "sequencer/RequestEngine.h"
#include "sequencer/SequencerIds.h"
#include "sequencer/SettingsExchange.h"

namespace {

using koral::MessageIcon;
using koral::SettingsExchange;

// The test kit's host, with the checks of what the engine hands it.
class FuzzHost : public koral::test::RecordingHost {
public:
    FuzzHost() {
        onWrite = [](std::string_view frame) {
            if (frame.size() < 10 || frame.size() > 18) __builtin_trap();  // never a malformed frame
        };
    }
    void StartTimer(int id, int periodMs) override {
        if (periodMs <= 0) __builtin_trap();
        RecordingHost::StartTimer(id, periodMs);
    }
};

int TimerOf(std::uint8_t arg) {
    const auto& table = koral::ExchangeTable();
    switch (arg % 4) {
        case 0: return koral::kResponseTimerId;
        case 1: return koral::kRefusalPauseTimerId;
        case 2: return table[arg % koral::kExchangeCount].timerId;
        default: return arg;  // anything else
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    koral::CKoralDecoder panel;
    FuzzHost host;
    koral::test::RecordingMemorySink sink;
    koral::CRequestEngine engine(panel, host);
    engine.Start();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0xF0 || i + 1 == size) {
            engine.OnByte(b);
            continue;
        }
        const std::uint8_t arg = data[++i];
        const auto exchange = static_cast<SettingsExchange>(arg % koral::kExchangeCount);
        switch (b) {
            case 0xF0: engine.OnTimer(TimerOf(arg)); break;
            case 0xF1:
                if (exchange == SettingsExchange::MemoryDownload) {
                    engine.StartMemoryDownload(sink);
                } else {
                    engine.StartRead(exchange);
                }
                break;
            case 0xF2: engine.StartWrite(exchange); break;
            case 0xF3: engine.EndRead(exchange); break;
            case 0xF4: sink.receiving = (arg & 1) != 0; break;
            case 0xF5: sink.stopRequested = (arg & 1) != 0; break;
            case 0xF6: host.portExists = (arg & 1) != 0; break;
            case 0xF7: engine.SetMemoryDumpOption((arg & 1) != 0); break;
            case 0xF8: panel.m_firmwareVersion = arg * 2; break;
            case 0xF9: engine.OnWriteAcknowledged(arg % 64); break;
            default: engine.OnByte(arg); break;
        }
        if (engine.HeldBytes() > koral::CRequestEngine::kMaxHeldBytes) __builtin_trap();
        // What the kit records stays small; the checks above have seen it.
        if (host.frames.size() > 1024) host.frames.clear();
        if (host.timerStarts.size() > 1024) host.timerStarts.clear();
        if (sink.calls.size() > 1024) sink.calls.clear();
    }
    return 0;
}
