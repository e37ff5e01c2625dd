// What the request engine needs from the window that owns it: the port, the
// window's timers, the display, the dialogs and the memory window. In the
// program the main window implements it; in tests a recorder on a virtual
// clock does.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sequencer/SettingsExchange.h"

namespace koral {

class ISequencerHost {
public:
    virtual ~ISequencerHost() = default;

    // Port.
    virtual bool PortExists() const = 0;
    // One complete request frame (CR LF included); called only when a port exists.
    virtual void WriteFrame(std::string_view frame) = 0;

    // Window timers with numeric ids. StartTimer starts the timer, or restarts
    // it when it runs, with a repeating period; the engine stops the timers it
    // uses as one-shots when they fire. A timer that fires calls the engine's
    // OnTimer with its id.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void StopTimer(int id) = 0;

    // Display update at each return to the first request of the polling
    // cycle, and with false when the link is lost.
    virtual void UpdateDisplay(bool dataValid) = 0;

    // The read sequence of this exchange's dialog has completed.
    virtual void LoadFromPanel(SettingsExchange dialog) = 0;

    // Memory window. "Exists" means its window is shown.
    virtual bool MemoryWindowExists() const = 0;
    virtual bool MemoryCancelRequested() const = 0;
    virtual void SetFallbackPressure(double hPa) = 0;
    virtual void BeginPages(int pages) = 0;
    virtual void StoreEmptyPage(int index) = 0;
    virtual void StorePage(int index, const std::array<std::uint8_t, 256>& page) = 0;
    virtual void FinishDownload(int sensorType) = 0;
    virtual void CancelDone() = 0;

    // Closes the wait window; does nothing when it is not shown.
    virtual void CloseWaitWindow() = 0;

    // A message box with an OK button.
    virtual void ShowMessage(int stringId, MessageIcon icon) = 0;
};

}  // namespace koral
