/*
 * Collects the panel's memory pages into a fixed buffer as the request engine delivers them, then
 * decodes them and derives quantities in FinishDownload. Begin clears the earlier download and
 * opens reception; each stored page moves Length and the progress count. Stopped and LetGo close
 * reception, and the callbacks report progress, the finish and a stop.
 */
#include "memory/MemoryDownload.h"

#include <algorithm>
#include <cstring>

namespace koral {
namespace {

constexpr int kPageLimitBytes = 65536;  // pages are stored while fewer bytes are held
constexpr int kLastPageIndex = kMaxMemoryPages - 1;

}  // namespace

CMemoryDownload::CMemoryDownload() { Reset(); }

void CMemoryDownload::Reset() {
    // Bytes of a page the panel reported empty are never decoded; filling
    // keeps an earlier download's bytes out of reach all the same.
    m_buffer.fill(0xFF);
    m_length = 0;
    m_pages = 0;
    m_sensorType = 0;
    m_options.fallbackPressure = 0;
    m_records.clear();
    m_usedBytes = 0;
    m_pagesDone = 0;
}

void CMemoryDownload::Begin() {
    Reset();
    m_receiving = true;
    m_stopRequested = false;
}

void CMemoryDownload::Stopped() {
    LetGo();
    if (onStopped) onStopped();
}

void CMemoryDownload::PageTaken(int index) {
    // The max keeps progress from going back when a lower page arrives again, and the min caps it
    // at the reported size: index 9 with 8 pages gives 8.
    m_pagesDone = std::max(m_pagesDone, std::min(index + 1, m_pages));
    if (onProgress) onProgress(m_pagesDone, m_pages);
}

void CMemoryDownload::SetDerivedChoices(bool withDewPoint, bool withVapour) {
    m_options.withDewPoint = withDewPoint;
    m_options.withVapour = withVapour;
}

void CMemoryDownload::StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page) {
    // Once page 255 is stored, m_length reaches 65536, so later pages are refused here;
    // StoreEmptyPage has no such check.
    if (index < 0 || index > kLastPageIndex || m_length >= kPageLimitBytes) return;
    std::memcpy(&m_buffer[static_cast<std::size_t>(index) * kMemoryPageSize], page.data(), kMemoryPageSize);
    // Set from the index rather than grown, so Length always ends at the last page stored.
    m_length = index * kMemoryPageSize + kMemoryPageSize;
    PageTaken(index);
}

void CMemoryDownload::StoreEmptyPage(int index) {
    if (index < 0 || index > kLastPageIndex) return;
    m_buffer[static_cast<std::size_t>(index) * kMemoryPageSize] = 0xFF;
    m_length = index * kMemoryPageSize + kMemoryPageSize;
    PageTaken(index);
}

void CMemoryDownload::FinishDownload(int baroSensorType) {
    m_receiving = false;
    m_stopRequested = false;
    m_sensorType = baroSensorType;
    DecodedMemory decoded = DecodeMemory(Image(), baroSensorType);
    m_records = std::move(decoded.records);
    m_usedBytes = decoded.usedBytes;
    if (m_options.withDewPoint || m_options.withVapour) {
        for (CMemoryRec& r : m_records) DeriveQuantities(r, m_options);
    }
    if (onFinished) onFinished();
}

double CMemoryDownload::UsedPercent() const { return UsedMemoryPercent(m_usedBytes, m_pages); }

double UsedMemoryPercent(int usedBytes, int pages) {
    if (pages <= 0) return 0.0;
    // For example, 257 used bytes of 2 pages give 256 / 512 x 100 = 50.
    const double percent =
        (static_cast<double>(usedBytes) - 1.0) / (static_cast<double>(pages) * kMemoryPageSize) * 100.0;
    return std::clamp(percent, 0.0, 100.0);
}

}  // namespace koral
