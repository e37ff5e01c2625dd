// Where a logger memory download delivers what the panel sends: set by
// whoever starts the download (the memory window, koral-cli), read by the
// request engine page by page.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/KoralDecoder.h"

namespace koral {

class IMemorySink {
public:
    // Still taking pages. False once the one who started the download has
    // let it go (its window closed, its watchdog fired): the engine ends the
    // download at the panel's next reply without a word.
    virtual bool Receiving() const = 0;
    // The user asked to stop: the engine ends the download at the panel's
    // next reply and then calls Stopped.
    virtual bool StopRequested() const = 0;
    virtual void Stopped() = 0;

    // The panel's default pressure (hPa), read first: records without a
    // pressure of their own derive with it.
    virtual void SetFallbackPressure(double hPa) = 0;
    // The memory size the panel reports, in pages.
    virtual void BeginPages(int pages) = 0;
    // Page `index` as read, or marked empty by the panel (not read).
    virtual void StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page) = 0;
    virtual void StoreEmptyPage(int index) = 0;
    // The selection after the last page has been answered: every page is in.
    virtual void FinishDownload(int baroSensorType) = 0;

protected:
    ~IMemorySink() = default;
};

}  // namespace koral
