// The recording to file without the window: the recording settings command
// with its re-open loop, the re-opening at the end of the settle period, and
// the records written at each tick of the recording timer (1034). The main
// window owns one, runs its dialogs and timer through IRecorderHost and
// calls it from the command, the timer and the settle period's end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/LiveDisplay.h"
#include "protocol/KoralDecoder.h"
#include "protocol/SystemTime.h"
#include "record/BinaryRecord.h"
#include "record/RecordFile.h"
#include "record/RecordingSettings.h"
#include "resources/MessageIcon.h"
#include "resources/StringTable.h"
#include "resources/TimerIds.h"

namespace koral {

// A record is on the disk at most this long after it was written.
inline constexpr std::int64_t kDurableWithinMs = 10000;

class IRecorderHost {
public:
    virtual ~IRecorderHost() = default;
    // Runs the options dialog on `settings`; true on OK (the dialog has made
    // sure at least one quantity is ticked).
    virtual bool RunRecordingDialog(RecordingSettings& settings) = 0;
    // A message box with OK.
    virtual void ShowRecordingMessage(int stringId, MessageIcon icon) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool AskRecordingQuestion(int stringId) = 0;
    // The recording timer, one shot: it fires once, `delayMs` from now.
    virtual void StartRecordTimer(int delayMs) = 0;
    virtual void StopRecordTimer() = 0;
    // The clock of the timers, in milliseconds (never steps back).
    virtual std::int64_t NowMs() const = 0;
    // The recording state changed: rebuild the status line.
    virtual void RecordingStatusChanged() = 0;
    // A record could not be written (string 106 for the text file, 123 for
    // the binary file), or 0 when the writes work again: shown in the
    // status line.
    virtual void ShowRecordingWriteError(int stringId) = 0;
    // The present local date and time of the records.
    virtual SystemTime RecordingTime() const = 0;
};

class CRecorder {
public:
    CRecorder(const CLiveDisplay& display, const CKoralDecoder& panel, IRecorderHost& host);

    // The settings from the configuration (the interval is clamped).
    void SetSettings(const RecordingSettings& settings);
    const RecordingSettings& Settings() const { return m_settings; }
    // The language of the header captions and the serial number line.
    void SetLanguage(UiLanguage language) { m_language = language; }

    // Command 32773 "Rejestracja do pliku".
    void OnSettingsCommand();
    // Recording timer 1034: the record that is due. Records are due on the
    // clock, one per interval from the recording's start: a timer that fires
    // late takes the record it owes (stamped with the time it is taken) and
    // the next is due an interval after this one was due, so records are
    // neither doubled nor pushed back by load. Slots a very late timer slept
    // through are not made up in a burst.
    void OnRecordTimer();
    // End of the settle period: open the recording files that are switched
    // on but not open, appending, without the question or a comment.
    void ReopenRecordingFiles();

    // The interval in seconds while the recording timer runs.
    std::optional<int> RunningInterval() const;
    bool TimerRunning() const { return m_timerPeriodMs != 0; }
    bool TextFileOpen() const { return m_textFile.IsOpen(); }
    bool BinaryFileOpen() const { return m_binaryFile.IsOpen(); }
    // Records written that have not reached the disk yet.
    bool HasUnsyncedRecords() const { return m_textFile.HasUnsyncedWrites() || m_binaryFile.HasUnsyncedWrites(); }
    // The files being recorded into, the text file first.
    std::vector<std::string> OpenFilePaths() const;

    // One record now, when its file is open.
    void WriteTextRecord();
    void WriteBinaryRecord();

    // The live binary record of this moment (also for the data interface).
    BinaryRecord LiveBinaryRecord() const;

    // Closes both files and stops the timer (the window closes).
    void Stop();

private:
    enum class Outcome { Done, AskAgain };
    Outcome RunSettingsCommandOnce();
    // Opens `file` for the settings command: false (after string
    // `unavailableId`) when it cannot be opened; the question `existsId`
    // when it existed. `appended` tells whether old content was kept.
    bool OpenAsking(CRecordFile& file, const std::string& path, int unavailableId, int existsId, bool& appended);
    void StartTimer();
    void StopTimer();
    // The timer runs exactly while a recording file is open, at the interval.
    void SyncTimerWithFiles();
    // Writes a record; a failure is shown once in the status line, until the
    // writes work again.
    void WriteRecord(CRecordFile& file, std::string_view bytes, bool& failed);
    // Each record reaches the disk within kDurableWithinMs of its time: at
    // the last record before that time would pass (after every record at
    // intervals of that length and more).
    void MakeDurable();
    void UpdateWriteError();
    void ForgetErrorsOfClosedFiles();
    const CValueRow& RowOf(Quantity q) const { return m_display.Row(q); }

    const CLiveDisplay& m_display;
    const CKoralDecoder& m_panel;
    IRecorderHost& m_host;
    UiLanguage m_language = UiLanguage::Polish;

    RecordingSettings m_settings;
    CRecordFile m_textFile;
    CRecordFile m_binaryFile;
    int m_timerPeriodMs = 0;                        // the interval of the running recording timer, 0 when stopped
    std::int64_t m_nextDueMs = 0;                   // when the next record is due, on the host's clock
    std::optional<std::int64_t> m_unsyncedSinceMs;  // the oldest record not on the disk yet
    int m_columnMask = 0;                           // the ticked columns at the last record
    int m_headerMask = -1;                          // the columns of the last header in the open text file
    bool m_textWriteFailed = false;
    bool m_binaryWriteFailed = false;
    int m_writeError = 0;  // string of the write error shown, 0 when none
};

}  // namespace koral
