// The memory window's side of a download: the pages the request engine
// hands over, the decoding when the last one has arrived, the record list
// and the used-memory figure. The window forwards the engine's calls here
// and shows what this holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "memory/DerivedQuantities.h"
#include "memory/MemoryDecoder.h"
#include "memory/MemoryRec.h"

namespace koral {

// The most pages a panel reports.
inline constexpr int kMaxMemoryPages = 257;

class CMemoryDownload {
public:
    CMemoryDownload();

    // A new download: no bytes, no records, no fallback pressure. The column
    // choices stay.
    void Reset();

    // Add the dew point and water-vapour content columns (the logger
    // settings' choices, copied when the download starts).
    void SetDerivedChoices(bool withDewPoint, bool withVapour);
    // The default pressure read at the start of the download (hPa).
    void SetFallbackPressure(double hPa) { m_options.fallbackPressure = hPa; }
    // The memory size the panel reports, in pages.
    void BeginPages(int pages) { m_pages = pages; }

    // A received page. Taken when 0 <= index <= 256 and fewer than 65536
    // bytes are held, so a 257th page (whose number the one-byte page field
    // cannot carry, and which the panel answers with page 0 again) is never
    // stored. False when refused.
    bool StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page);
    // A page the panel reports empty: only its status byte is set to 0xFF.
    bool StoreEmptyPage(int index);

    // Decodes the bytes received, derives the chosen quantities and keeps the
    // records in time order.
    void FinishDownload(int baroSensorType);

    int Pages() const { return m_pages; }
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
};

// The used-memory percentage: (usedBytes - 1) / (pages x 256) x 100 computed
// in floating point, limited to 0..100; 0 for a memory of no pages.
double UsedMemoryPercent(int usedBytes, int pages);

}  // namespace koral
