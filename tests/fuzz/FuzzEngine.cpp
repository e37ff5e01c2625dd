// Drives the request engine with arbitrary input: received bytes mixed with
// timer expiries, settings exchanges and memory-window changes. Each input
// byte below 0xF0 is a received byte; 0xF0..0xFF start an operation whose
// argument is the next byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "sequencer/RequestEngine.h"
#include "sequencer/SequencerIds.h"
#include "sequencer/SettingsExchange.h"

namespace {

using koral::MessageIcon;
using koral::SettingsExchange;

class FuzzHost : public koral::ISequencerHost {
public:
    bool PortExists() const override { return port; }
    void WriteFrame(std::string_view frame) override {
        if (frame.size() < 10 || frame.size() > 18) __builtin_trap();  // never a malformed frame
    }
    void StartTimer(int, int periodMs) override {
        if (periodMs <= 0) __builtin_trap();
    }
    void StopTimer(int) override {}
    void UpdateDisplay(bool) override {}
    void LoadFromPanel(SettingsExchange) override {}
    bool MemoryWindowExists() const override { return memoryWindow; }
    bool MemoryCancelRequested() const override { return cancel; }
    void SetFallbackPressure(double) override {}
    void BeginPages(int) override {}
    void StoreEmptyPage(int) override {}
    void StorePage(int, const std::array<std::uint8_t, 256>&) override {}
    void FinishDownload(int) override {}
    void CancelDone() override { memoryWindow = false; }
    void CloseWaitWindow() override {}
    void ShowMessage(int, MessageIcon) override {}

    bool port = true;
    bool memoryWindow = false;
    bool cancel = false;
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
            case 0xF1: engine.StartRead(exchange); break;
            case 0xF2: engine.StartWrite(exchange); break;
            case 0xF3: engine.EndRead(exchange); break;
            case 0xF4: host.memoryWindow = (arg & 1) != 0; break;
            case 0xF5: host.cancel = (arg & 1) != 0; break;
            case 0xF6: host.port = (arg & 1) != 0; break;
            case 0xF7: engine.SetMemoryDumpOption((arg & 1) != 0); break;
            case 0xF8: panel.m_firmwareVersion = arg * 2; break;
            case 0xF9: engine.OnWriteAcknowledged(arg % 64); break;
            default: engine.OnByte(arg); break;
        }
        if (engine.HeldBytes() > koral::CRequestEngine::kMaxHeldBytes) __builtin_trap();
    }
    return 0;
}
