// The display flags, history display and alarm signalling dialogs against
// the virtual panel: what the read shows, what OK leaves in the panel, the
// frames it sends, and how the threshold edits tidy and refuse numbers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "PanelSettingsRig.h"
#include "settings/ui/AlarmDlg.h"
#include "settings/ui/DisplayFlagDlg.h"
#include "settings/ui/HistoDlg.h"
#include "settings/ui/NumberEdit.h"

namespace koral::test {
namespace {

// The display group's rows for the shared exchange tests. Alarm signalling is named by its delay
// read and its flags write, the first request of its read and the last of its write.
const SettingsCommandCase kDisplayCommands[] = {
    {"DisplayFlags", ID_DISPLAY_FLAGS, REQ_DISPLAY_READ, 4000, 103, REQ_DISPLAY_WRITE, 6000, 115},
    {"History", ID_HISTORY_DISPLAY, REQ_HISTORY_READ, 4000, 104, REQ_HISTORY_WRITE, 6000, 109},
    {"AlarmSignalling", ID_ALARM_SIGNALLING, REQ_ALARM_DELAY_READ, 4000, 133, REQ_ALARM_FLAGS_WRITE, 15000, 213},
};

// Adds these rows to the same parameterised exchange tests as the basic commands.
INSTANTIATE_TEST_SUITE_P(Display, SettingsCommandExchange, testing::ValuesIn(kDisplayCommands), CaseName);

// ---- "Wyświetlanie"

TEST_F(PanelSettingsWindow, DisplayFlagsShowThePanelsWordAndOkWritesTheButtonsChosen) {
    struct Case {
        const char* name;
        std::uint16_t panelWord;
        std::vector<int> shown;    // buttons selected by the read
        std::vector<int> clicked;  // buttons the user then chooses
        std::uint16_t written;
    };
    // Each case sets the panel's word, checks the buttons the read selects, clicks more buttons,
    // and expects the word OK writes.
    const Case cases[] = {
        // bit 0 wins over bit 1; bit 6 is not the dialog's and is lost
        {"unchanged", 0x0043, {1093, 1087, 1088, 1084}, {}, 0x0001},
        {"every group", 0x0005, {1093, 1090, 1088, 1084}, {1091, 1087, 1089, 1086}, 0x003A},
        {"clock in field 4", 0x0002, {1091, 1087, 1088, 1084}, {1092, 1085, 1090}, 0x0024},
        {"dew point in field 4", 0x0038, {1092, 1087, 1089, 1086}, {1083}, 0x0018},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnPanel([&](sim::CVirtualPanel& p) { p.State().settings.displayFlags = c.panelWord; });
        ClearRequests();
        EditAndSave<CDisplayFlagDlg>(ID_DISPLAY_FLAGS, [&](CDisplayFlagDlg& dialog) {
            for (int id : c.shown) EXPECT_TRUE(dialog.Button(id)->isChecked()) << id;
            // Every button from 1083 to 1093 is usable whatever the read selected.
            for (int id = 1083; id <= 1093; ++id) EXPECT_TRUE(dialog.Button(id)->isEnabled()) << id;
            for (int id : c.clicked) dialog.Button(id)->click();
        });
        EXPECT_EQ(PanelHolds().settings.displayFlags, c.written);
        COutgoingValues out;
        out.m_outDisplayFlags = c.written;
        EXPECT_EQ(FramesOf({REQ_DISPLAY_WRITE}), std::vector<std::string>{ExpectedFrame(REQ_DISPLAY_WRITE, out)});
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

// ---- "Wyświetlanie historii na panelu"

TEST_F(PanelSettingsWindow, HistoryKeepsTheTicksOfTheQuantitiesThatAutomaticGreys) {
    // 0x80 is the automatic flag; the four quantity bits are in the table at the bits line below.
    // Bits 0x10 to 0x40 belong to none of them, so 0x7F is written back as 0x0F.
    struct Case {
        const char* name;
        std::uint16_t panelWord;
        std::vector<int> clicked;
        std::uint16_t written;
    };
    const Case cases[] = {
        {"automatic with pressure ticked", 0x04, {1121}, 0x84},
        {"automatic off again", 0x8F, {1121}, 0x0F},
        {"temperatures added", 0x01, {1046, 1047}, 0x0B},
        {"unknown bits are lost", 0x7F, {}, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnPanel([&](sim::CVirtualPanel& p) { p.State().settings.historyFlags = c.panelWord; });
        ClearRequests();
        EditAndSave<CHistoDlg>(ID_HISTORY_DISPLAY, [&](CHistoDlg& dialog) {
            // While automatic is ticked the four quantity boxes are greyed but keep their ticks,
            // so toggling automatic writes them unchanged: 0x04 becomes 0x84, and 0x8F becomes
            // 0x0F.
            const bool automatic = (c.panelWord & 0x80) != 0;
            EXPECT_EQ(dialog.Automatic()->isChecked(), automatic);
            EXPECT_TRUE(dialog.Automatic()->isEnabled());
            const std::pair<int, int> bits[] = {{1008, 0x01}, {1046, 0x02}, {1007, 0x04}, {1047, 0x08}};
            for (const auto& [id, bit] : bits) {
                EXPECT_EQ(dialog.Box(id)->isChecked(), (c.panelWord & bit) != 0) << id;
                EXPECT_EQ(dialog.Box(id)->isEnabled(), !automatic) << id;
            }
            // Controls are found by object name, which reaches the automatic box 1121 as well as
            // the quantity boxes.
            for (int id : c.clicked) dialog.findChild<QCheckBox*>(QString::number(id))->click();
            const bool automaticNow = dialog.Automatic()->isChecked();
            for (const auto& [id, bit] : bits) EXPECT_EQ(dialog.Box(id)->isEnabled(), !automaticNow) << id;
        });
        EXPECT_EQ(PanelHolds().settings.historyFlags, c.written);
        COutgoingValues out;
        out.m_outHistoryFlags = c.written;
        EXPECT_EQ(FramesOf({REQ_HISTORY_WRITE}), std::vector<std::string>{ExpectedFrame(REQ_HISTORY_WRITE, out)});
    }
}

// ---- "Sygnalizacja przekroczeń"

class AlarmWindow : public PanelSettingsWindow {
protected:
    void SetUp() override {
        // Set before the base SetUp starts the window, so the dialog formats its numbers with a
        // decimal comma.
        rig.decimalPoint = ",";
        PanelSettingsWindow::SetUp();
        OnPanel([](sim::CVirtualPanel& p) {
            // The thresholds are held in tenths: -100 is shown as "-10,0" and 9950 as "995,0".
            p.State().settings.alarmLevel = {-100, 350, 200, 800, 5, 10, 9950, 10200};
            // 0x12 sets bits 1 and 4, the two thresholds shown as signalled.
            p.State().settings.alarmFlags = 0x12;
            p.State().settings.alarmDelay = 30;
        });
    }
    // Leaves `edit` for the next control, as Tab does.
    static void Leave(QLineEdit* edit, QWidget* next) {
        // The focus is set on the edit first, because only a focus change out of it makes the edit
        // tidy its text.
        edit->setFocus();
        next->setFocus(Qt::TabFocusReason);
    }
};

TEST_F(AlarmWindow, TheReadFillsEveryThresholdAndOkWritesTheTableInItsOrder) {
    ClearRequests();
    EditAndSave<CAlarmDlg>(ID_ALARM_SIGNALLING, [&](CAlarmDlg& dialog) {
        const char* shown[] = {"-10,0", "35,0", "20,0", "80,0", "0,5", "1,0", "995,0", "1020,0"};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(dialog.ThresholdEdit(i)->text(), shown[i]) << i;
            EXPECT_EQ(dialog.SignalledBox(i)->isChecked(), i == 1 || i == 4) << i;
            EXPECT_TRUE(dialog.ThresholdEdit(i)->isEnabled()) << i;
        }
        EXPECT_EQ(dialog.DelayEdit()->text(), "30");

        // Leaving an edit brings it into its quantity's range.
        QWidget* next = dialog.SignalledBox(0);
        dialog.ThresholdEdit(0)->setText("-250");
        Leave(dialog.ThresholdEdit(0), next);
        // -250 lies below the first range and is clamped to -200,0, which is written as -2000.
        EXPECT_EQ(dialog.ThresholdEdit(0)->text(), "-200,0");
        dialog.ThresholdEdit(6)->setText("499.9");
        Leave(dialog.ThresholdEdit(6), next);
        EXPECT_EQ(dialog.ThresholdEdit(6)->text(), "500,0");
        dialog.ThresholdEdit(5)->setText("100");
        Leave(dialog.ThresholdEdit(5), next);
        // Each threshold has its own range: for this one 100 exceeds the top, 99,9.
        EXPECT_EQ(dialog.ThresholdEdit(5)->text(), "99,9");
        dialog.DelayEdit()->setText("120");
        Leave(dialog.DelayEdit(), next);
        // The delay is capped at 90.
        EXPECT_EQ(dialog.DelayEdit()->text(), "90");

        // OK takes what has not been left yet as well.
        dialog.ThresholdEdit(1)->setText("22,39");
        dialog.ThresholdEdit(4)->setText("-5");   // below the range: 0
        dialog.ThresholdEdit(7)->setText("100");  // below the range: 500
        // Clicking boxes 0, 4 and 7 turns 0x12 into bits 0, 1 and 7, which is 0x83.
        dialog.SignalledBox(0)->click();
        dialog.SignalledBox(4)->click();
        dialog.SignalledBox(7)->click();
    });
    const std::array<std::int32_t, 8> levels{-2000, 223, 200, 800, 0, 999, 5000, 5000};
    const sim::PanelState panel = PanelHolds();
    EXPECT_EQ(panel.settings.alarmLevel, levels);
    EXPECT_EQ(panel.settings.alarmFlags, 0x83);
    EXPECT_EQ(panel.settings.alarmDelay, 90);

    COutgoingValues out;
    out.m_outAlarmLevel = levels;
    out.m_outAlarmFlags = 0x83;
    out.m_outAlarmDelay = 90;
    // OK sends the delay, then the eight levels in table order with the sequence counter giving
    // each its index, and the flags last.
    std::vector<std::string> expected{ExpectedFrame(REQ_ALARM_DELAY_WRITE, out)};
    for (int i = 0; i < 8; ++i) {
        CSequenceCounters counters;
        counters.m_alarmLevelIndex = i;
        expected.push_back(ExpectedFrame(REQ_ALARM_LEVEL_WRITE, out, counters));
    }
    expected.push_back(ExpectedFrame(REQ_ALARM_FLAGS_WRITE, out));
    EXPECT_EQ(FramesOf({REQ_ALARM_DELAY_WRITE, REQ_ALARM_LEVEL_WRITE, REQ_ALARM_FLAGS_WRITE}), expected);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(AlarmWindow, AMalformedThresholdKeepsTheDialogOpenWithOneMessage) {
    ClearRequests();
    EditAndSave<CAlarmDlg>(ID_ALARM_SIGNALLING, [&](CAlarmDlg& dialog) {
        SNumberEdit* edit = dialog.ThresholdEdit(2);
        edit->setFocus();
        edit->setText("5-");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(rig.messages.shown.size(), 1u) << "one message for one click";
        EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_INVALID_NUMBER));
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), "5-") << "nothing is clamped";
        // The refused OK sends not even the first frame of the write.
        EXPECT_FALSE(Heard(REQ_ALARM_DELAY_WRITE));

        // The edit reads a decimal comma or a full stop and cuts beyond one decimal.
        edit->setText("-0.57");
        // The value is cut toward zero after one decimal, -0.57 giving -0.5, and the text is
        // rewritten with the locale's comma.
        EXPECT_DOUBLE_EQ(*edit->GetValue(), -0.5);
        EXPECT_EQ(edit->text(), "-0,5");
        // A second separator makes the value unreadable, and the text is left as typed.
        edit->setText("1.2.");
        EXPECT_EQ(edit->GetValue(), std::nullopt);
        EXPECT_EQ(edit->text(), "1.2.");
        edit->setText("-0,5");
    });
    EXPECT_EQ(rig.messages.shown.size(), 1u);
    // "-0,5" is -5 in tenths.
    EXPECT_EQ(PanelHolds().settings.alarmLevel[2], -5);
}

}  // namespace
}  // namespace koral::test
