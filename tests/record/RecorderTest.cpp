// The recorder: the settings command with its questions and re-open loop,
// the header and comment lines, the re-opening at the end of the settle
// period, the timer, and write errors.
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <deque>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/NullDisplayHost.h"
#include "common/TempFolder.h"
#include "record/Recorder.h"

namespace koral {
namespace {

using Q = Quantity;

// The window's part: scripted dialogs and answers, a recorded timer.
class ScriptedHost : public IRecorderHost {
public:
    using DialogStep = std::function<bool(RecordingSettings&)>;

    // Counts every showing of the dialog and runs the next scripted step. An empty queue means
    // Cancel, which ends the recorder's re-open loop.
    bool RunRecordingDialog(RecordingSettings& settings) override {
        ++dialogs;
        if (dialogSteps.empty()) return false;
        DialogStep step = std::move(dialogSteps.front());
        dialogSteps.pop_front();
        return step(settings);
    }
    void ShowRecordingMessage(int stringId, MessageIcon icon) override {
        messages.push_back(stringId);
        // Every message the recorder shows in these tests must be a warning.
        EXPECT_EQ(icon, MessageIcon::Warning);
    }
    bool AskRecordingQuestion(int stringId) override {
        questions.push_back(stringId);
        // No scripted answer means Yes, so an existing file is appended to.
        if (answers.empty()) return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    // One shot: the test fires it with FireRecordTimer.
    void StartRecordTimer(int delayMs) override {
        // Arming the timer while it already runs fails the test, so a double start is caught.
        EXPECT_EQ(timerMs, 0) << "started while running";
        EXPECT_GT(delayMs, 0);
        timerMs = delayMs;
        // Each start keeps the fake time and the delay it was armed with.
        starts.push_back({nowMs, delayMs});
    }
    void StopRecordTimer() override { timerMs = 0; }
    std::int64_t NowMs() const override { return nowMs; }
    void RecordingStatusChanged() override { ++statusUpdates; }
    void ShowRecordingWriteError(int stringId) override { writeErrors.push_back(stringId); }
    SystemTime RecordingTime() const override { return now; }

    std::deque<DialogStep> dialogSteps;  // empty: Cancel
    std::deque<bool> answers;            // empty: Yes
    std::vector<int> messages;
    std::vector<int> questions;
    std::vector<int> writeErrors;
    int dialogs = 0;
    int timerMs = 0;  // the delay of the armed recording timer, 0 when none
    std::int64_t nowMs = 100000;
    struct Start {
        std::int64_t atMs;
        int delayMs;
    };
    std::vector<Start> starts;
    int statusUpdates = 0;
    SystemTime now = [] {
        SystemTime t;
        t.wYear = 2024;
        t.wMonth = 5;
        t.wDay = 17;
        t.wHour = 13;
        t.wMinute = 45;
        return t;
    }();
};

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Polish header for the default columns, with the tab separator.
constexpr const char* kHeader = "Data i Godzina   \tT1 °C\tT2 °C\tP hPa\tRH %\tDP °C\tZaw. p. w. ppm\r\n";
constexpr const char* kLine = "05/17/24 13:45:00\t21.4\t???\t1013.2\t45.3\t8.5\t10542\r\n";
constexpr const char* kEmptyLine = "05/17/24 13:45:00\t???\t???\t???\t???\t???\t???\r\n";

class RecorderTest : public testing::Test {
protected:
    // Members are built in the order they are declared, and recorder takes references to display,
    // panel and host, so it must stay declared after them.
    RecorderTest() : display(panel, displayHost), recorder(display, panel, host) {
        display.ConfigureRows(UiLanguage::Polish);
        // The first probe is present with serial 1234, the second absent, the barometer present,
        // and the panel serial 567. The binary groups carry these serial numbers.
        panel.m_asterAbsent = 0;
        panel.m_asterSerial = 1234;
        panel.m_boreaAbsent = 1;
        panel.m_noBarometer = 0;
        panel.m_panelSerial = 567;
    }

    // The recording timer fires `lateMs` after it was due.
    void FireRecordTimer(std::int64_t lateMs = 0) {
        ASSERT_GT(host.timerMs, 0) << "no recording timer runs";
        // Advances the fake clock by the armed delay plus lateness and disarms the timer like a
        // one-shot timer before calling the recorder, which may arm it again. A 1000 ms timer
        // armed at 100000 that fires 900 ms late leaves nowMs at 101900.
        host.nowMs += host.timerMs + lateMs;
        host.timerMs = 0;
        recorder.OnRecordTimer();
    }

    void ShowValues() {
        Show(Q::Temp1, 21.47);
        Show(Q::Pressure, 1013.2);
        Show(Q::Humidity, 45.26);
        Show(Q::DewPoint, 8.57);
        Show(Q::Vapour, 10542.0);
    }
    void Show(Q q, double value) {
        display.Row(q).SetValue(value);
        display.Row(q).SetBlink(false);
    }

    // The dialog answers OK after `edit`.
    void ThenOk(std::function<void(RecordingSettings&)> edit) {
        // The lambda owns the edit function, so the step outlives this call.
        host.dialogSteps.push_back([edit = std::move(edit)](RecordingSettings& s) {
            edit(s);
            return true;
        });
    }
    void ThenCancel() {
        host.dialogSteps.push_back([](RecordingSettings&) { return false; });
    }

    std::string TextPath() const { return folder.File("log.txt"); }
    std::string BinaryPath() const { return folder.File("log.trd"); }

    // Members are destroyed in reverse order, so the recorder closes its files before the
    // temporary folder is removed.
    test::TempFolder folder;
    CKoralDecoder panel;
    test::CNullDisplayHost displayHost;
    CLiveDisplay display;
    ScriptedHost host;
    CRecorder recorder;
};

TEST_F(RecorderTest, TheCommandOpensANewFileAndWritesTheFirstRecordAtOnce) {
    ShowValues();
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
        s.m_logBinary = true;
        s.m_binaryFileName = BinaryPath();
        s.m_interval = 90;
    });
    recorder.OnSettingsCommand();
    // A file that does not exist yet is opened without asking, and the first line is written at
    // once, not at the first tick.
    EXPECT_TRUE(host.questions.empty()) << "new files need no question";
    EXPECT_EQ(Contents(TextPath()), std::string(kHeader) + kLine);
    // The interval is in seconds and the timer in milliseconds: 90 s gives 90000.
    EXPECT_EQ(host.timerMs, 90000);
    EXPECT_EQ(recorder.RunningInterval(), 90);
    EXPECT_GE(host.statusUpdates, 1);

    const std::vector<ReadRecord> read = ReadBinaryRecords(Contents(BinaryPath()));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].sound);
    // The last three characters of the plain record are left out of the comparison.
    EXPECT_EQ(read[0].plain.substr(0, read[0].plain.size() - 3),
              "20240517134500$16,1234,30,21.4,1$13,567,27,1013.2,1$16,1234,26,45.3,1$16,1234,24,8.5,1$"
              "16,1234,23,10542,1$");

    // Each tick writes one line and one record.
    display.Row(Q::Temp1).SetBlink(true);
    FireRecordTimer();
    EXPECT_EQ(Contents(TextPath()),
              std::string(kHeader) + kLine + "05/17/24 13:45:00\t???\t???\t1013.2\t45.3\t8.5\t10542\r\n");
    EXPECT_EQ(ReadBinaryRecords(Contents(BinaryPath())).size(), 2u);
    // The blinking T1 is left out of the second record, so four of the five groups remain.
    EXPECT_EQ(ReadBinaryRecords(Contents(BinaryPath()))[1].record.groups.size(), 4u);
}

TEST_F(RecorderTest, AnExistingFileIsAppendedToOrEmptiedAsAnswered) {
    struct Case {
        bool yes;
        bool comment;
        std::string expected;
    };
    const Case cases[] = {
        {true, false, "old\r\n" + std::string(kHeader) + kEmptyLine},
        {true, true, "old\r\n\r\nHala 2\r\nPanel Koral nr 567\r\n" + std::string(kHeader) + kEmptyLine},
        {false, true, "Hala 2\r\nPanel Koral nr 567\r\n" + std::string(kHeader) + kEmptyLine},
        {false, false, std::string(kHeader) + kEmptyLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::ofstream(TextPath(), std::ios::binary) << "old\r\n";
        // A fresh host and recorder for each case keep the questions and open files of one case
        // out of the next.
        ScriptedHost fresh;
        CRecorder r(display, panel, fresh);
        fresh.answers.push_back(c.yes);
        fresh.dialogSteps.push_back([&](RecordingSettings& s) {
            s.m_logText = true;
            s.m_textFileName = TextPath();
            s.m_addComment = c.comment;
            s.m_comment = "Hala 2";
            s.m_addSerial = true;
            return true;
        });
        r.OnSettingsCommand();
        // An existing text file brings exactly one question. Yes appends and No empties the file.
        EXPECT_EQ(fresh.questions, std::vector<int>{IDS_TEXT_FILE_EXISTS});
        EXPECT_EQ(Contents(TextPath()), c.expected);
        // Stop releases the file's lock before the next case rewrites it.
        r.Stop();
    }
}

TEST_F(RecorderTest, TheSerialNumberIsUnknownBeforeThePanelAnswers) {
    panel.m_panelSerial = 0;
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
        s.m_addComment = true;
        s.m_addSerial = true;
    });
    recorder.OnSettingsCommand();
    EXPECT_EQ(Contents(TextPath()), "Panel Koral nr ???\r\n" + std::string(kHeader) + kEmptyLine);
}

TEST_F(RecorderTest, ChangingOnlyTheColumnsWritesANewHeaderIntoTheSameFile) {
    ShowValues();
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
    });
    recorder.OnSettingsCommand();
    ThenOk([](RecordingSettings& s) {
        s.m_colTemp2 = false;
        s.m_colWb = false;
    });
    // Changing only the columns writes a new header into the open file, without a question or a
    // re-open.
    recorder.OnSettingsCommand();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(Contents(TextPath()), std::string(kHeader) + kLine +
                                        "Data i Godzina   \tT1 °C\tP hPa\tRH %\tDP °C\r\n"
                                        "05/17/24 13:45:00\t21.4\t1013.2\t45.3\t8.5\r\n");
    // Unchanged settings: one more record, no header.
    ThenOk([](RecordingSettings&) {});
    recorder.OnSettingsCommand();
    EXPECT_TRUE(host.questions.empty());
    // The default interval is 60 s, and the timer runs again after the command.
    EXPECT_EQ(host.timerMs, 60000);
}

TEST_F(RecorderTest, ChangingTheSeparatorReopensTheFileWithTheQuestion) {
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
    });
    recorder.OnSettingsCommand();
    ThenOk([](RecordingSettings& s) { s.m_separator = kSeparatorSemicolon; });
    host.answers.push_back(true);
    // A new separator re-opens the file, so the existing-file question comes back. Yes appends the
    // semicolon header after the old lines.
    recorder.OnSettingsCommand();
    EXPECT_EQ(host.questions, std::vector<int>{IDS_TEXT_FILE_EXISTS});
    EXPECT_EQ(Contents(TextPath()), std::string(kHeader) + kEmptyLine +
                                        "Data i Godzina   ;T1 °C;T2 °C;P hPa;RH %;DP °C;Zaw. p. w. ppm\r\n"
                                        "05/17/24 13:45:00;???;???;???;???;???;???\r\n");
}

TEST_F(RecorderTest, AFileThatCannotBeOpenedBringsTheDialogBack) {
    const std::string missing = folder.File("no/such/folder.txt");
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = missing;
    });
    ThenOk([&](RecordingSettings& s) {
        // After a failed open the dialog comes back with the failing name still filled in.
        EXPECT_EQ(s.m_textFileName, missing) << "the dialog shows what failed";
        s.m_textFileName = TextPath();
    });
    recorder.OnSettingsCommand();
    // One warning for the failed text file, then the second OK opens it.
    EXPECT_EQ(host.messages, std::vector<int>{IDS_TEXT_FILE_UNAVAILABLE});
    EXPECT_EQ(host.dialogs, 2);
    EXPECT_TRUE(recorder.TextFileOpen());
    EXPECT_EQ(host.timerMs, 60000);

    // The binary file's own message.
    ThenOk([&](RecordingSettings& s) {
        s.m_logBinary = true;
        s.m_binaryFileName = missing;
    });
    ThenCancel();
    recorder.OnSettingsCommand();
    EXPECT_EQ(host.messages, (std::vector<int>{IDS_TEXT_FILE_UNAVAILABLE, IDS_BINARY_FILE_UNAVAILABLE}));
    // Cancel after a failure switches off only the recording that failed.
    EXPECT_FALSE(recorder.Settings().m_logBinary) << "Cancel switches off the recording whose file is not open";
    EXPECT_TRUE(recorder.Settings().m_logText);
    EXPECT_EQ(host.timerMs, 60000) << "the text file still records";
}

TEST_F(RecorderTest, TheTimerRunsExactlyWhileAFileIsOpenAfterANestedCancel) {
    const std::string missing = folder.File("no/such/folder.txt");
    // Text recording fails and is cancelled while nothing else records.
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = missing;
    });
    ThenCancel();
    recorder.OnSettingsCommand();
    // Cancel switched text recording off, and with no file open no timer runs.
    EXPECT_FALSE(recorder.Settings().m_logText);
    EXPECT_EQ(host.timerMs, 0);
    EXPECT_EQ(recorder.RunningInterval(), std::nullopt);

    // The binary file opens, the text file fails, Cancel: the binary one goes on.
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = missing;
        s.m_logBinary = true;
        s.m_binaryFileName = BinaryPath();
        s.m_interval = 5;
    });
    ThenCancel();
    recorder.OnSettingsCommand();
    // The text file failed before the binary file was reached: nothing open,
    // so no timer.
    EXPECT_FALSE(recorder.TextFileOpen());
    EXPECT_FALSE(recorder.BinaryFileOpen());
    EXPECT_EQ(host.timerMs, 0);

    ThenOk([&](RecordingSettings& s) {
        s.m_logText = false;
        s.m_logBinary = true;
        s.m_binaryFileName = BinaryPath();
        s.m_interval = 5;
    });
    recorder.OnSettingsCommand();
    EXPECT_EQ(host.timerMs, 5000);
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = missing;
        s.m_interval = 7;
    });
    ThenCancel();
    recorder.OnSettingsCommand();
    EXPECT_TRUE(recorder.BinaryFileOpen());
    // The new interval takes effect even though that command ended in Cancel.
    EXPECT_EQ(host.timerMs, 7000) << "the binary file records at the interval the status line shows";
    EXPECT_EQ(recorder.RunningInterval(), 7);

    // Both off: the files close and the timer stops.
    ThenOk([](RecordingSettings& s) {
        s.m_logText = false;
        s.m_logBinary = false;
    });
    recorder.OnSettingsCommand();
    EXPECT_FALSE(recorder.BinaryFileOpen());
    EXPECT_EQ(host.timerMs, 0);
}

TEST_F(RecorderTest, TheSettlePeriodsEndReopensAppendingWithoutCommentOrQuestion) {
    std::ofstream(TextPath(), std::ios::binary) << "old\r\n";
    RecordingSettings s;
    s.m_logText = true;
    s.m_textFileName = TextPath();
    s.m_logBinary = true;
    s.m_binaryFileName = BinaryPath();
    s.m_addComment = true;
    s.m_comment = "Hala 2";
    s.m_addSerial = true;
    s.m_interval = 0;  // from a damaged configuration
    recorder.SetSettings(s);
    // SetSettings brings an interval of 0 up to 1 s and opens no file.
    EXPECT_EQ(recorder.Settings().m_interval, 1);
    EXPECT_EQ(host.timerMs, 0) << "nothing before the settle period ends";

    // The re-open appends without the question and without comment lines, even though comment and
    // serial are set, and writes the first record at once.
    recorder.ReopenRecordingFiles();
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(Contents(TextPath()), "old\r\n" + std::string(kHeader) + kEmptyLine);
    EXPECT_EQ(ReadBinaryRecords(Contents(BinaryPath())).size(), 1u);
    EXPECT_EQ(host.timerMs, 1000);
    EXPECT_EQ(recorder.RunningInterval(), 1);

    // Files already open are left alone.
    recorder.ReopenRecordingFiles();
    EXPECT_EQ(ReadBinaryRecords(Contents(BinaryPath())).size(), 1u);
}

TEST_F(RecorderTest, AFailedReopenReportsAndRunsTheCommand) {
    RecordingSettings s;
    s.m_logBinary = true;
    s.m_binaryFileName = folder.File("no/such/folder.trd");
    recorder.SetSettings(s);
    ThenCancel();
    recorder.ReopenRecordingFiles();
    // A failed re-open shows its own message, then runs the settings dialog once. Cancel switches
    // that recording off.
    EXPECT_EQ(host.messages, std::vector<int>{IDS_BINARY_FILE_UNAVAILABLE_SETTLE});
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_FALSE(recorder.Settings().m_logBinary);
    EXPECT_EQ(host.timerMs, 0);
}

TEST_F(RecorderTest, TheSameFileForBothRecordingsIsRefused) {
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
        s.m_logBinary = true;
        s.m_binaryFileName = TextPath();
    });
    ThenCancel();
    recorder.OnSettingsCommand();
    // The text file opens first and holds the lock, so opening the same path for the binary file
    // fails like a second writer.
    EXPECT_EQ(host.messages, std::vector<int>{IDS_BINARY_FILE_UNAVAILABLE});
    EXPECT_TRUE(recorder.TextFileOpen());
    EXPECT_FALSE(recorder.Settings().m_logBinary);
}

TEST_F(RecorderTest, AWriteErrorIsShownOnceAndRecordingGoesOn) {
    // In a child process: the file size limit makes the writes fail.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        ThenOk([&](RecordingSettings& s) {
            s.m_logText = true;
            s.m_textFileName = TextPath();
        });
        recorder.OnSettingsCommand();
        const std::string before = Contents(TextPath());
        // Ten more bytes is less than one record line, so every write fails partway through.
        const rlimit tight{static_cast<rlim_t>(before.size() + 10), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &tight) != 0) ::_exit(10);
        FireRecordTimer();
        FireRecordTimer();
        // Two failing ticks bring a single report.
        if (host.writeErrors != std::vector<int>{IDS_TEXT_FILE_UNAVAILABLE}) ::_exit(11);
        // The bytes written before the limit were cut back.
        if (Contents(TextPath()) != before) ::_exit(12);  // no part of a line stays
        // A write error does not stop the timer.
        if (host.timerMs != 60000) ::_exit(13);
        const rlimit open{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &open) != 0) ::_exit(14);
        FireRecordTimer();
        // The first write that succeeds again is reported with 0.
        if (host.writeErrors != std::vector<int>{IDS_TEXT_FILE_UNAVAILABLE, 0}) ::_exit(15);
        if (Contents(TextPath()) != before + kEmptyLine) ::_exit(16);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child's exit code names the first check that failed, and 0 means all passed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Under load a timer fires late. The record it owes is taken then, and the
// next one is due an interval after this one was due: one record per
// interval, never two in one second of a 1 s recording, none pushed back.
TEST_F(RecorderTest, RecordsAreDueOnTheClockAndALateTimerTakesTheRecordItOwes) {
    ShowValues();
    ThenOk([&](RecordingSettings& s) {
        s.m_logText = true;
        s.m_textFileName = TextPath();
        s.m_interval = 1;
    });
    recorder.OnSettingsCommand();
    // The clock value when recording started, so each next due time can be measured from it.
    const std::int64_t start = host.nowMs;
    struct Case {
        std::int64_t lateMs;
        std::int64_t dueMsAfterStart;  // when the next record is due after this one
    };
    // Due at +1 s, +2 s, ...: on time, 900 ms late, on time, 1500 ms late
    // (the slot it slept through is not made up), on time.
    const Case cases[] = {{0, 2000}, {900, 3000}, {0, 4000}, {1500, 6000}, {0, 7000}};
    for (const Case& c : cases) {
        FireRecordTimer(c.lateMs);
        // The next due time is the current time plus the delay just armed.
        EXPECT_EQ(host.nowMs + host.timerMs - start, c.dueMsAfterStart) << "late by " << c.lateMs;
    }
    const std::string text = Contents(TextPath());
    // One header line, then one line per record.
    const auto records = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;  // the header
    EXPECT_EQ(records, 1u + std::size(cases)) << "the first at once, then one per timer";
}

// A record reaches the disk within 10 s: after each record at intervals of
// 10 s and more, at most every 10 s at shorter ones, and when the file closes.
TEST_F(RecorderTest, RecordsReachTheDiskWithinTenSeconds) {
    struct Case {
        int intervalSeconds;
        std::vector<bool> syncedAfterEachRecord;
    };
    // At 3 s the first record (written when recording starts) is on the disk
    // at the third tick, 9 s later; the next batch from the fourth tick's
    // record 9 s after that.
    const Case cases[] = {
        {10, {true, true, true}}, {60, {true, true}}, {3, {false, false, true, false, false, false, true}}};
    for (const Case& c : cases) {
        // Every case uses the same file. The default Yes appends to it, and the recorder was
        // stopped at the end of the previous case.
        ThenOk([&](RecordingSettings& s) {
            s.m_logText = true;
            s.m_textFileName = TextPath();
            s.m_interval = c.intervalSeconds;
        });
        recorder.OnSettingsCommand();
        std::vector<bool> synced;
        for (std::size_t i = 0; i < c.syncedAfterEachRecord.size(); ++i) {
            FireRecordTimer();
            synced.push_back(!recorder.HasUnsyncedRecords());
        }
        EXPECT_EQ(synced, c.syncedAfterEachRecord) << c.intervalSeconds << " s";
        recorder.Stop();
        // Stop syncs whatever is still waiting.
        EXPECT_FALSE(recorder.HasUnsyncedRecords());
    }
}

}  // namespace
}  // namespace koral
