// Feeds arbitrary logger memory images to the memory decoder. Byte 0 is the
// barometer sensor type (0..15), byte 1 the column choices (bit 0 dew point,
// bit 1 water-vapour content) and the fallback pressure (bit 2: 1013 hPa);
// the rest is the memory image. The image is decoded as it is, and once more
// as the memory window receives it: page by page, the last page padded with
// erased bytes. Every record is derived and its list cells are written.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "memory/MemoryDecoder.h"
#include "memory/MemoryDownload.h"
#include "memory/MemoryList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int sensorType = data[0] % 16;
    const std::uint8_t options = data[1];
    const std::span<const std::uint8_t> image(data + 2, size - 2);

    const koral::DecodedMemory direct = koral::DecodeMemory(image, sensorType);
    if (direct.usedBytes < 0 || static_cast<std::size_t>(direct.usedBytes) > image.size() + 256) __builtin_trap();

    auto download = std::make_unique<koral::CMemoryDownload>();
    download->SetDerivedChoices((options & 1) != 0, (options & 2) != 0);
    download->SetFallbackPressure((options & 4) != 0 ? 1013.0 : 0.0);
    const int pages = static_cast<int>((image.size() + 255) / 256);
    download->BeginPages(pages);
    for (int index = 0; index < pages; ++index) {
        std::array<std::uint8_t, 256> page;
        page.fill(0xFF);
        const std::size_t from = static_cast<std::size_t>(index) * 256;
        const std::size_t count = std::min<std::size_t>(256, image.size() - from);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), count, page.begin());
        download->StorePage(index, page);
    }
    download->FinishDownload(sensorType);

    const auto columns = koral::MemoryListColumns(218, (options & 1) != 0, (options & 2) != 0);
    std::size_t characters = 0;
    std::int64_t previous = INT64_MIN;
    int row = 1;
    for (const koral::CMemoryRec& record : download->Records()) {
        if (record.m_timeKey < previous) __builtin_trap();  // the list is in time order
        previous = record.m_timeKey;
        for (const auto& column : columns) {
            characters += koral::MemoryCellText(record, row, column.column, ",", "error").size();
        }
        ++row;
    }
    const double percent = download->UsedPercent();
    if (!(percent >= 0.0 && percent <= 100.0)) __builtin_trap();
    return characters == static_cast<std::size_t>(-1);
}
