// Recording to file in the window: the options dialog's controls, enabling
// rules and file choosers, the recording command with its question and
// re-open loop, and the recording from the end of the settle period against
// the virtual panel on a virtual clock.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "GuiHarness.h"
#include "record/BinaryRecord.h"
#include "record/TextRecord.h"
#include "record/ui/LogFileDlg.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

using Q = Quantity;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::vector<int> Channels(const ReadRecord& read) {
    std::vector<int> channels;
    for (const BinaryGroup& g : read.record.groups) channels.push_back(g.channel);
    return channels;
}

constexpr const char* kHeader = "Data i Godzina   \tT1 °C\tT2 °C\tP hPa\tRH %\tDP °C\tZaw. p. w. ppm";

// ---- the options dialog ----

TEST(LogFileDialog, GreysTheControlsOfARecordingThatIsOff) {
    CScriptedMessageService messages;
    RecordingSettings settings;
    CLogFileDlg dialog(settings, messages);
    EXPECT_TRUE(dialog.IntervalEdit()->isEnabled()) << "shared by both recordings";
    EXPECT_EQ(dialog.IntervalEdit()->time(), QTime(0, 1, 0));
    const auto textControls = [&] {
        return std::vector<QWidget*>{dialog.TextPathEdit(),     dialog.TextBrowseButton(),
                                     dialog.SeparatorButton(0), dialog.SeparatorButton(2),
                                     dialog.AddCommentCheck(),  dialog.ColumnCheck(Q::Pressure)};
    };
    for (QWidget* w : textControls()) EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(dialog.CommentEdit()->isEnabled());
    EXPECT_FALSE(dialog.BinaryPathEdit()->isEnabled());
    EXPECT_FALSE(dialog.BinaryBrowseButton()->isEnabled());

    dialog.LogTextCheck()->setChecked(true);
    for (QWidget* w : textControls()) EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(dialog.CommentEdit()->isEnabled()) << "the comment is still off";
    EXPECT_FALSE(dialog.AddSerialCheck()->isEnabled());
    dialog.AddCommentCheck()->setChecked(true);
    EXPECT_TRUE(dialog.CommentEdit()->isEnabled());
    EXPECT_TRUE(dialog.AddSerialCheck()->isEnabled());
    dialog.LogTextCheck()->setChecked(false);
    EXPECT_FALSE(dialog.CommentEdit()->isEnabled());

    dialog.LogBinaryCheck()->setChecked(true);
    EXPECT_TRUE(dialog.BinaryPathEdit()->isEnabled());
    EXPECT_TRUE(dialog.BinaryBrowseButton()->isEnabled());
}

TEST(LogFileDialog, OkNeedsAQuantityAndWritesTheControlsBack) {
    CScriptedMessageService messages;
    RecordingSettings settings;
    settings.m_logText = true;
    settings.m_separator = 7;  // acts as the tab
    settings.m_interval = 3725;
    CLogFileDlg dialog(settings, messages);
    EXPECT_EQ(dialog.IntervalEdit()->time(), QTime(1, 2, 5));
    EXPECT_TRUE(dialog.SeparatorButton(kSeparatorTab)->isChecked());
    for (Q q : kAllQuantities) dialog.ColumnCheck(q)->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Tr(IDS_CHOOSE_ONE_QUANTITY));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(settings.m_separator, 7) << "nothing is taken over";

    dialog.ColumnCheck(Q::DewPoint)->setChecked(true);
    dialog.SeparatorButton(kSeparatorComma)->setChecked(true);
    dialog.TextPathEdit()->setText(QStringLiteral("/tmp/a.csv"));
    dialog.AddCommentCheck()->setChecked(true);
    dialog.CommentEdit()->setText(QStringLiteral("Hala 2"));
    dialog.IntervalEdit()->setTime(QTime(0, 0, 0));
    dialog.OnIntervalEdited();
    EXPECT_EQ(dialog.IntervalEdit()->time(), QTime(0, 0, 1)) << "00:00:00 becomes 00:00:01";
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_interval, 1);
    EXPECT_EQ(settings.m_separator, kSeparatorComma);
    EXPECT_EQ(settings.m_textFileName, "/tmp/a.csv");
    EXPECT_TRUE(settings.m_addComment);
    EXPECT_EQ(settings.m_comment, "Hala 2");
    EXPECT_EQ(ColumnMask(settings), 1 << IndexOf(Q::DewPoint));
}

TEST(LogFileDialog, TheChoosersAddTheExtensionOfTheChosenFilter) {
    CScriptedMessageService messages;
    RecordingSettings settings;
    settings.m_logText = true;
    settings.m_logBinary = true;
    struct Call {
        QString title, filters;
    };
    std::vector<Call> calls;
    std::optional<CLogFileDlg::Chosen> answer;
    CLogFileDlg dialog(settings, messages, nullptr,
                       [&](QWidget*, const QString& title, const QString& filters, const QString&) {
                           calls.push_back({title, filters});
                           return answer;
                       });
    struct Case {
        const char* path;
        int filter;
        const char* expected;
    };
    for (const Case& c : {Case{"/data/log", 0, "/data/log.txt"}, Case{"/data/log", 1, "/data/log.csv"},
                          Case{"/data/log.dat", 1, "/data/log.dat"}, Case{"/data.d/log", 1, "/data.d/log.csv"}}) {
        answer = CLogFileDlg::Chosen{QString::fromUtf8(c.path), c.filter};
        dialog.OnBrowseText();
        EXPECT_EQ(dialog.TextPathEdit()->text().toStdString(), c.expected);
    }
    EXPECT_EQ(calls.back().title, QStringLiteral("Wybierz plik raportu"));
    EXPECT_EQ(calls.back().filters, Tr(IDS_TEXT_FILE_FILTER));

    answer = CLogFileDlg::Chosen{QStringLiteral("/data/chart"), 0};
    dialog.OnBrowseBinary();
    EXPECT_EQ(dialog.BinaryPathEdit()->text(), QStringLiteral("/data/chart.trd"));
    EXPECT_EQ(calls.back().title, QStringLiteral("Wybierz plik binarny"));
    EXPECT_EQ(calls.back().filters, QStringLiteral("Plik binarny (*.trd)|*.trd||"));

    answer.reset();  // cancelled: the path stays
    dialog.OnBrowseBinary();
    EXPECT_EQ(dialog.BinaryPathEdit()->text(), QStringLiteral("/data/chart.trd"));
}

// ---- the window ----

class RecordingWindow : public testing::Test {
protected:
    std::string TextPath() const { return folder.File("log.txt"); }
    std::string BinaryPath() const { return folder.File("log.trd"); }

    // The link comes up and the settle period runs out.
    void StartAndSettle() {
        rig.Start();
        ASSERT_TRUE(rig.WaitForLinkUp());
        rig.AdvanceVirtual(12000);
        ASSERT_FALSE(rig.timers.IsRunning(1067));
    }

    TempFolder folder;
    WindowRig rig;
};

TEST_F(RecordingWindow, RecordsFromTheEndOfTheSettlePeriodWhatTheWindowShows) {
    rig.settings.m_logText = 1;
    rig.settings.m_textFileName = TextPath();
    rig.settings.m_logBinary = 1;
    rig.settings.m_binaryFileName = BinaryPath();
    rig.settings.m_interval = 5;
    rig.settings.m_addComment = 1;  // never written when re-opening
    std::ofstream(TextPath(), std::ios::binary) << "old\r\n";
    sim::PanelState& state = rig.panel.State();
    state.fineResolution = false;    // one decimal: 21.37 is shown as 21.4
    state.barometerPresent = false;  // the pressure row gets the default pressure
    state.dewPoint.error = true;     // the dew point blinks

    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    rig.AdvanceVirtual(11000);
    EXPECT_EQ(Contents(TextPath()), "old\r\n") << "nothing is written during the settle period";
    rig.AdvanceVirtual(1000);

    // The first record comes at the end of the settle period, with "???".
    std::vector<std::string> lines = Lines(Contents(TextPath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "old");
    EXPECT_EQ(lines[1], kHeader);
    EXPECT_EQ(lines[2], "06/15/20 12:00:00\t???\t???\t???\t???\t???\t???");
    std::vector<ReadRecord> records = ReadBinaryRecords(Contents(BinaryPath()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].sound);
    EXPECT_TRUE(records[0].record.groups.empty());
    EXPECT_TRUE(rig.timers.IsRunning(kRecordTimerId));
    EXPECT_NE(rig.Status().find("Rejestracja do pliku co 00:00:05. "), std::string::npos) << rig.Status();

    // One interval later the values the window shows.
    ASSERT_TRUE(rig.WaitForValues());
    ASSERT_TRUE(WaitUntil([&] { return rig.Row(Q::DewPoint).IsValueShown(); }));
    rig.AdvanceVirtual(5000);
    lines = Lines(Contents(TextPath()));
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> fields = Fields(lines[3]);
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[1], "21.4");
    EXPECT_EQ(fields[1] + " °C", rig.RowText(Q::Temp1));
    EXPECT_EQ(fields[2], "???") << "no second temperature";
    EXPECT_EQ(fields[3] + " hPa", rig.RowText(Q::Pressure)) << "the hidden pressure row's value";
    EXPECT_EQ(fields[4] + " %", rig.RowText(Q::Humidity));
    EXPECT_EQ(fields[5], "???") << "the dew point blinks";
    EXPECT_EQ(fields[6] + " ppm", rig.RowText(Q::Vapour));

    records = ReadBinaryRecords(Contents(BinaryPath()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].sound);
    // No pressure group without a barometer, no dew point while it blinks.
    EXPECT_EQ(Channels(records[1]), (std::vector<int>{kChannelTemp1, kChannelHumidity, kChannelVapour}));
    EXPECT_EQ(records[1].record.groups[0].value, "21.4");
    EXPECT_EQ(records[1].record.groups[0].device, kDeviceAster);

    window.Finish();
    EXPECT_EQ(rig.settings.m_interval, 5);
    EXPECT_EQ(rig.settings.m_logText, 1);
    EXPECT_FALSE(rig.timers.IsRunning(kRecordTimerId));
}

TEST_F(RecordingWindow, TheCommandAsksReopensAfterAFailureAndCancelSwitchesOff) {
    StartAndSettle();
    CKoralDlg& window = *rig.window;
    ASSERT_TRUE(window.Action(ID_RECORDING)->isEnabled());
    std::ofstream(TextPath(), std::ios::binary) << "old\r\n";

    // A path in a missing folder, then the right one; the file existed: No empties it.
    const QString missing = QString::fromStdString(folder.File("missing/log.txt"));
    WhenModal<CLogFileDlg>([&](CLogFileDlg& first) {
        first.LogTextCheck()->setChecked(true);
        first.TextPathEdit()->setText(missing);
        WhenModal<CLogFileDlg>([&](CLogFileDlg& second) {
            EXPECT_EQ(second.TextPathEdit()->text(), missing);
            second.TextPathEdit()->setText(QString::fromStdString(TextPath()));
            second.accept();
        });
        first.accept();
    });
    rig.messages.answers = {MessageAnswer::Ok, MessageAnswer::No};
    window.OnCommand(ID_RECORDING);

    ASSERT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_TEXT_FILE_UNAVAILABLE));
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(rig.messages.shown[1].text, Tr(IDS_TEXT_FILE_EXISTS));
    EXPECT_EQ(rig.messages.shown[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(rig.messages.shown[1].icon, MessageIcon::Question);
    std::vector<std::string> lines = Lines(Contents(TextPath()));
    ASSERT_EQ(lines.size(), 2u) << "No empties the file";
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_TRUE(rig.timers.IsRunning(kRecordTimerId));
    EXPECT_NE(rig.Status().find("Rejestracja do pliku co 00:01:00. "), std::string::npos) << rig.Status();

    // The tick writes the values.
    ASSERT_TRUE(rig.WaitForValues());
    rig.AdvanceVirtual(60000);
    lines = Lines(Contents(TextPath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[2])[1] + " °C", rig.RowText(Q::Temp1));

    // A failing path again, then Cancel: no file, no timer, recording off.
    WhenModal<CLogFileDlg>([&](CLogFileDlg& first) {
        first.TextPathEdit()->setText(missing);
        WhenModal<CLogFileDlg>([](CLogFileDlg& second) { second.reject(); });
        first.accept();
    });
    window.OnCommand(ID_RECORDING);
    EXPECT_FALSE(window.Recorder().TextFileOpen());
    EXPECT_FALSE(window.Recorder().Settings().m_logText);
    EXPECT_FALSE(rig.timers.IsRunning(kRecordTimerId));
    EXPECT_EQ(rig.Status().find("Rejestracja"), std::string::npos) << rig.Status();
}

}  // namespace
}  // namespace koral::test
