// One logger memory download: pages in, records out. The request engine
// hands it the pages; when the last one is in it decodes them into the
// record list and the used-memory figure. Whoever starts the download (the
// memory window, koral-cli) watches it through its callbacks, which run on
// the engine's thread from inside its handling: they must not run a modal
// loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "memory/DerivedQuantities.h"
#include "memory/MemoryDecoder.h"
#include "memory/MemoryRec.h"
#include "sequencer/MemorySink.h"

namespace koral {

// The most pages a panel reports.
inline constexpr int kMaxMemoryPages = 257;

class CMemoryDownload final : public IMemorySink {
public:
    CMemoryDownload();

    // A new download: no bytes, no records, no fallback pressure. The column
    // choices stay.
    void Reset();
    // Reset, then taking pages until the download ends or is let go.
    void Begin();
    // The user asked to stop: the engine stops at the panel's next reply.
    void RequestStop() { m_stopRequested = true; }
    // No more pages wanted (the window closed, the watchdog fired).
    void LetGo() {
        m_receiving = false;
        m_stopRequested = false;
    }

    // IMemorySink
    bool Receiving() const override { return m_receiving; }
    bool StopRequested() const override { return m_stopRequested; }
    void Stopped() override;

    // Add the dew point and water-vapour content columns (the logger
    // settings' choices, copied when the download starts).
    void SetDerivedChoices(bool withDewPoint, bool withVapour);
    // The default pressure read at the start of the download (hPa).
    void SetFallbackPressure(double hPa) override { m_options.fallbackPressure = hPa; }
    // The memory size the panel reports, in pages.
    void BeginPages(int pages) override { m_pages = pages; }

    // A received page. Taken when 0 <= index <= 256 and fewer than 65536
    // bytes are held, so a 257th page (whose number the one-byte page field
    // cannot carry, and which the panel answers with page 0 again) is never
    // stored.
    void StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page) override;
    // A page the panel reports empty: only its status byte is set to 0xFF.
    void StoreEmptyPage(int index) override;

    // Decodes the bytes received, derives the chosen quantities and keeps the
    // records in time order; the download is over.
    void FinishDownload(int baroSensorType) override;

    // A page was taken: `done` pages of Pages() are in.
    std::function<void(int done, int pages)> onProgress;
    // The records are ready.
    std::function<void()> onFinished;
    // A stop the user asked for has taken effect.
    std::function<void()> onStopped;

    int Pages() const { return m_pages; }
    // Pages taken so far (the highest page number stored, plus one), at
    // most Pages().
    int PagesDone() const { return m_pagesDone; }
    // Bytes received so far (the end of the last page stored).
    int Length() const { return m_length; }
    // The received bytes, for the memory dump.
    std::span<const std::uint8_t> Image() const { return {m_buffer.data(), static_cast<std::size_t>(m_length)}; }
    // The panel has 257 pages: the last one cannot be read.
    bool LastPageUnreadable() const { return m_pages > kMaxMemoryPages - 1; }

    bool WithDewPoint() const { return m_options.withDewPoint; }
    bool WithVapour() const { return m_options.withVapour; }
    double FallbackPressure() const { return m_options.fallbackPressure; }
    int SensorType() const { return m_sensorType; }

    const std::vector<CMemoryRec>& Records() const { return m_records; }
    int UsedBytes() const { return m_usedBytes; }
    // (used bytes - 1) / (pages x 256) x 100, within 0..100.
    double UsedPercent() const;

private:
    // Room for 257 pages.
    std::array<std::uint8_t, kMaxMemoryPages * kMemoryPageSize> m_buffer{};
    int m_length = 0;
    int m_pages = 0;
    int m_sensorType = 0;
    DerivedOptions m_options;
    std::vector<CMemoryRec> m_records;
    int m_usedBytes = 0;
    int m_pagesDone = 0;
    bool m_receiving = false;
    bool m_stopRequested = false;

    void PageTaken(int index);
};

// The used-memory percentage: (usedBytes - 1) / (pages x 256) x 100 computed
// in floating point, limited to 0..100; 0 for a memory of no pages.
double UsedMemoryPercent(int usedBytes, int pages);

}  // namespace koral
