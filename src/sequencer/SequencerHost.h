// What the request engine needs from the session that owns it: the port, the
// numbered timers, the display and the settings dialogs. The panel session
// implements it; tests use a recorder on a virtual clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "sequencer/SettingsExchange.h"

namespace koral {

class ISequencerHost {
public:
    virtual ~ISequencerHost() = default;

    // The clock of the timers, in milliseconds (never steps back).
    virtual std::int64_t NowMs() const = 0;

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
    // The panel's reply to `request` was accepted: the values it carries
    // were received now.
    virtual void ReplyAccepted(int request) = 0;

    // The read sequence of this exchange's dialog has completed.
    virtual void LoadFromPanel(SettingsExchange dialog) = 0;

    // Closes the wait window; does nothing when it is not shown.
    virtual void CloseWaitWindow() = 0;

    // A message for the user (a write the panel did not confirm). Called
    // from inside the engine's handling: the host must show it only after
    // the handler has returned, never run a modal loop here.
    virtual void ShowMessage(int stringId, MessageIcon icon) = 0;
};

}  // namespace koral
