// What a panel session tells whoever shows it. The main window turns these
// events into widgets and dialogs; koral-cli into lines, files and MQTT. All
// calls come on the session's thread. Every event has a default that does
// nothing, so a view takes only what it shows.
#pragma once

#include <string>

#include "display/Quantity.h"
#include "record/RecordingSettings.h"
#include "resources/MessageIcon.h"
#include "sequencer/SettingsExchange.h"

namespace koral {

class ISessionView {
public:
    // ---- the live display
    // False until the view can show a status (the window is built).
    virtual bool CanShowStatus() const { return true; }
    // A menu command's enabling, by the panel's version and the settle period.
    virtual void EnableCommand(int /*command*/, bool /*enabled*/) {}
    virtual void ShowRow(Quantity /*row*/, bool /*shown*/) {}
    // Lay the rows out again for the display's CurrentArrangement().
    virtual void RearrangeRows() {}
    // The row changed what it shows: redraw it now.
    virtual void RowChanged(Quantity /*row*/) {}
    virtual void StatusChanged(const std::string& /*status*/) {}
    virtual void ClockChanged(const std::string& /*clock*/) {}
    // After every display update: at each return to the first request of the
    // polling cycle, and with false when the link is lost.
    virtual void DisplayUpdated(bool /*dataValid*/) {}
    // The settle period has ended (the recording files are opened again).
    virtual void SettleOver() {}

    // ---- settings exchanges
    // The read sequence of `exchange` has completed.
    virtual void LoadFromPanel(SettingsExchange /*exchange*/) {}
    // The panel confirmed a write, or its confirmation time ran out: the wait
    // window closes.
    virtual void WriteConfirmed() {}

    // ---- messages
    // A message raised inside the session's handling (a write the panel did
    // not confirm, the data interface failing). Delivered after that
    // handling has returned, so showing it may run a modal loop: polling,
    // recording and the data interface go on meanwhile.
    virtual void ShowMessage(int /*stringId*/, MessageIcon /*icon*/) {}

    // ---- the recording
    // Inside the recording settings command, which runs modally: the options
    // dialog (true on OK), a file that cannot be opened, a file that exists
    // (true: append).
    virtual bool RunRecordingDialog(RecordingSettings& /*settings*/) { return false; }
    virtual void RecordingMessage(int stringId, MessageIcon icon) { ShowMessage(stringId, icon); }
    virtual bool AskRecordingQuestion(int /*stringId*/) { return true; }
    // A record could not be written (the string saying which file), or 0
    // when the writes work again.
    virtual void RecordingWriteError(int /*stringId*/) {}

    // ---- the view's own timers (ids the session does not use)
    virtual void OnTimer(int /*id*/) {}

protected:
    ~ISessionView() = default;
};

}  // namespace koral
