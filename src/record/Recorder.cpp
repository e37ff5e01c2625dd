#include "record/Recorder.h"

#include "record/RecordedValues.h"
#include "record/TextRecord.h"

namespace koral {

CRecorder::CRecorder(const CLiveDisplay& display, const CKoralDecoder& panel, IRecorderHost& host)
    : m_display(display), m_panel(panel), m_host(host) {}

void CRecorder::SetSettings(const RecordingSettings& settings) {
    m_settings = settings;
    m_settings.m_interval = ClampRecordingInterval(m_settings.m_interval);
}

std::optional<int> CRecorder::RunningInterval() const {
    if (!TimerRunning()) return std::nullopt;
    return m_timerPeriodMs / 1000;
}

// ---- the settings command ----

void CRecorder::OnSettingsCommand() {
    // A file that cannot be opened brings the dialog back until it opens or
    // the user cancels.
    while (RunSettingsCommandOnce() == Outcome::AskAgain) {
    }
    SyncTimerWithFiles();
    ForgetErrorsOfClosedFiles();
    m_host.RecordingStatusChanged();
}

CRecorder::Outcome CRecorder::RunSettingsCommandOnce() {
    const RecordingSettings previous = m_settings;
    RecordingSettings edited = m_settings;
    if (!m_host.RunRecordingDialog(edited)) {
        // A recording whose file is not open is switched off.
        if (!m_textFile.IsOpen()) m_settings.m_logText = false;
        if (!m_binaryFile.IsOpen()) m_settings.m_logBinary = false;
        return Outcome::Done;
    }
    m_settings = edited;
    m_settings.m_interval = ClampRecordingInterval(m_settings.m_interval);

    if (!m_settings.m_logText || !m_settings.m_logBinary) {
        const bool bothOff = !m_settings.m_logText && !m_settings.m_logBinary;
        if (bothOff) StopTimer();
        if (!m_settings.m_logText) m_textFile.Close();
        if (!m_settings.m_logBinary) m_binaryFile.Close();
        if (bothOff) return Outcome::Done;
    }

    if (m_settings.m_logText) {
        const bool keepFile = m_textFile.IsOpen() && m_settings.m_textFileName == previous.m_textFileName &&
                              previous.m_logText && m_settings.m_separator == previous.m_separator;
        if (!keepFile) {
            bool appended = false;
            if (!OpenAsking(m_textFile, m_settings.m_textFileName, IDS_TEXT_FILE_UNAVAILABLE, IDS_TEXT_FILE_EXISTS,
                            appended)) {
                return Outcome::AskAgain;
            }
            m_headerMask = -1;
            if (m_settings.m_addComment) {
                const std::string comment = CommentLines(appended, m_settings.m_comment, m_settings.m_addSerial,
                                                         m_panel.m_panelSerial, m_language);
                if (!comment.empty()) WriteRecord(m_textFile, comment, m_textWriteFailed);
            }
        }
        WriteTextRecord();
    }

    if (m_settings.m_logBinary) {
        const bool keepFile =
            m_binaryFile.IsOpen() && m_settings.m_binaryFileName == previous.m_binaryFileName && previous.m_logBinary;
        if (!keepFile) {
            bool appended = false;
            if (!OpenAsking(m_binaryFile, m_settings.m_binaryFileName, IDS_BINARY_FILE_UNAVAILABLE,
                            IDS_BINARY_FILE_EXISTS, appended)) {
                return Outcome::AskAgain;
            }
        }
        WriteBinaryRecord();
    }

    StopTimer();
    StartTimer();
    return Outcome::Done;
}

bool CRecorder::OpenAsking(CRecordFile& file, const std::string& path, int unavailableId, int existsId,
                           bool& appended) {
    file.Close();
    if (!file.Open(path)) {
        m_host.ShowRecordingMessage(unavailableId, MessageIcon::Warning);
        return false;
    }
    appended = false;
    if (file.Existed()) {
        appended = m_host.AskRecordingQuestion(existsId);
        if (!appended) file.Truncate();
    }
    return true;
}

// ---- the end of the settle period ----

void CRecorder::ReopenRecordingFiles() {
    if (m_settings.m_logText && !m_settings.m_textFileName.empty() && !m_textFile.IsOpen()) {
        if (!m_textFile.Open(m_settings.m_textFileName)) {
            m_host.ShowRecordingMessage(IDS_TEXT_FILE_UNAVAILABLE, MessageIcon::Warning);
            OnSettingsCommand();
        } else {
            m_headerMask = -1;
            StopTimer();
            WriteTextRecord();
            StartTimer();
        }
    }
    if (m_settings.m_logBinary && !m_settings.m_binaryFileName.empty() && !m_binaryFile.IsOpen()) {
        if (!m_binaryFile.Open(m_settings.m_binaryFileName)) {
            m_host.ShowRecordingMessage(IDS_BINARY_FILE_UNAVAILABLE_SETTLE, MessageIcon::Warning);
            OnSettingsCommand();
        } else {
            StopTimer();
            WriteBinaryRecord();
            StartTimer();
        }
    }
    m_host.RecordingStatusChanged();
}

// ---- the timer ----

void CRecorder::OnRecordTimer() {
    if (!TimerRunning()) return;  // an expiry of a stopped timer
    WriteTextRecord();
    WriteBinaryRecord();
    MakeDurable();
    const std::int64_t now = m_host.NowMs();
    m_nextDueMs += m_timerPeriodMs;
    if (m_nextDueMs <= now) {
        // Slept through whole intervals: the next slot on the schedule.
        m_nextDueMs += (now - m_nextDueMs) / m_timerPeriodMs * m_timerPeriodMs + m_timerPeriodMs;
    }
    m_host.StartRecordTimer(static_cast<int>(m_nextDueMs - now));
}

void CRecorder::StartTimer() {
    m_timerPeriodMs = m_settings.m_interval * 1000;
    m_nextDueMs = m_host.NowMs() + m_timerPeriodMs;
    m_host.StartRecordTimer(m_timerPeriodMs);
}

void CRecorder::MakeDurable() {
    if (!m_unsyncedSinceMs) return;
    if (m_host.NowMs() + m_timerPeriodMs - *m_unsyncedSinceMs < kDurableWithinMs) return;
    // A flush the disk refused (an I/O error, a full network share) may have
    // lost records already written: said as a failed write, and tried again
    // with the next record.
    const bool textDurable = m_textFile.Sync();
    const bool binaryDurable = m_binaryFile.Sync();
    m_textWriteFailed = m_textWriteFailed || !textDurable;
    m_binaryWriteFailed = m_binaryWriteFailed || !binaryDurable;
    if (textDurable && binaryDurable) m_unsyncedSinceMs.reset();
    UpdateWriteError();
}

void CRecorder::StopTimer() {
    if (m_timerPeriodMs == 0) return;
    m_host.StopRecordTimer();
    m_timerPeriodMs = 0;
}

void CRecorder::SyncTimerWithFiles() {
    const bool anyOpen = m_textFile.IsOpen() || m_binaryFile.IsOpen();
    if (!anyOpen) {
        StopTimer();
    } else if (m_timerPeriodMs != m_settings.m_interval * 1000) {
        StopTimer();
        StartTimer();
    }
}

void CRecorder::Stop() {
    StopTimer();
    m_textFile.Close();  // on the disk as it closes
    m_binaryFile.Close();
    m_unsyncedSinceMs.reset();
    ForgetErrorsOfClosedFiles();
}

void CRecorder::ForgetErrorsOfClosedFiles() {
    if (!m_textFile.IsOpen()) m_textWriteFailed = false;
    if (!m_binaryFile.IsOpen()) m_binaryWriteFailed = false;
    UpdateWriteError();
}

// ---- the records ----

void CRecorder::WriteTextRecord() {
    if (!m_textFile.IsOpen()) return;
    std::string line;
    m_columnMask = ColumnMask(m_settings);
    if (m_columnMask != m_headerMask) {
        m_headerMask = m_columnMask;
        line = TextHeaderLine(m_settings, m_language);
    }
    const std::string dateTime = FormatLocalDateTime(m_host.RecordingTime());
    line += TextRecordLine(
        m_settings, dateTime, [this](Quantity q) -> const CValueRow& { return RowOf(q); }, m_display.DecimalPoint());
    WriteRecord(m_textFile, line, m_textWriteFailed);
}

std::vector<std::string> CRecorder::OpenFilePaths() const {
    std::vector<std::string> paths;
    for (const CRecordFile* file : {&m_textFile, &m_binaryFile}) {
        if (file->IsOpen()) paths.push_back(file->Path());
    }
    return paths;
}

BinaryRecord CRecorder::LiveBinaryRecord() const {
    BinaryRecord record;
    const SystemTime now = m_host.RecordingTime();
    record.time = RecordTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    record.groups = LiveGroups([this](Quantity q) -> const CValueRow& { return RowOf(q); }, m_panel);
    return record;
}

void CRecorder::WriteBinaryRecord() {
    if (!m_binaryFile.IsOpen()) return;
    WriteRecord(m_binaryFile, EncodeBinaryRecord(LiveBinaryRecord()), m_binaryWriteFailed);
}

void CRecorder::WriteRecord(CRecordFile& file, std::string_view bytes, bool& failed) {
    failed = !file.Write(bytes);
    if (!failed && !m_unsyncedSinceMs) m_unsyncedSinceMs = m_host.NowMs();
    UpdateWriteError();
}

void CRecorder::UpdateWriteError() {
    const int error = m_textWriteFailed     ? IDS_TEXT_FILE_UNAVAILABLE
                      : m_binaryWriteFailed ? IDS_BINARY_FILE_UNAVAILABLE
                                            : 0;
    if (error == m_writeError) return;
    m_writeError = error;
    m_host.ShowRecordingWriteError(error);
}

}  // namespace koral
