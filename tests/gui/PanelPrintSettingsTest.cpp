// The print options with the header editor, and the external devices,
// against the virtual panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTextBlock>

#include "PanelSettingsRig.h"
#include "display/LiveDisplay.h"
#include "settings/ui/OutputDevicesDlg.h"
#include "settings/ui/PrintFlagDlg.h"
#include "settings/ui/PrintHeaderEdit.h"

namespace koral::test {
namespace {

// Pads the given bytes with NULs to the full stored header length, which is the form the panel
// state holds.
std::string HeaderOf(std::initializer_list<int> bytes) {
    std::string header;
    for (int b : bytes) header.push_back(static_cast<char>(b));
    header.resize(kPrintHeaderMaxBytes, '\0');
    return header;
}

// Returns the foreground colour of the character at `position`.
QColor ColourAt(CPrintHeaderEdit& edit, int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

void SetHeaderCaret(CPrintHeaderEdit& edit, int position) {
    // textCursor() returns a copy, so the moved cursor has to be set back on the edit.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

class PrintWindow : public PanelSettingsWindow {
protected:
    // Replaces the panel's stored header before the dialog reads it.
    void SetHeader(const std::string& header) {
        OnPanel([&](sim::CVirtualPanel& p) { p.State().settings.printHeader = header; });
    }
};

TEST_F(PrintWindow, TheOptionsWordFollowsTheButtons) {
    struct Case {
        const char* name;
        std::uint16_t panelWord;
        std::vector<int> shown;
        std::vector<int> clicked;
        std::uint16_t written;
    };
    // In "unchanged" only bit 4 is shown, so 0x30 is written back as 0x10.
    const Case cases[] = {
        // bit 4 wins over bit 5: "Pamięć"
        {"unchanged", 0x30, {1093, 1095, 1107, 1103}, {}, 0x10},
        {"every choice", 0x00, {1093, 1095, 1108, 1103}, {1094, 1098, 1106, 1099}, 0xCF},
        {"printer, spacing 2, yyyy-mm-dd", 0x0B, {1094, 1096, 1108, 1103}, {1109, 1104, 1099}, 0x63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnPanel([&](sim::CVirtualPanel& p) { p.State().settings.printOptions = c.panelWord; });
        ClearRequests();
        EditAndSave<CPrintFlagDlg>(ID_PRINT_OPTIONS, [&](CPrintFlagDlg& dialog) {
            for (int id : c.shown) EXPECT_TRUE(dialog.Button(id)->isChecked()) << id;
            // This button follows bit 3 of the panel's word on its own.
            EXPECT_EQ(dialog.Button(1099)->isChecked(), (c.panelWord & 0x08) != 0);
            for (int id : c.clicked) dialog.Button(id)->click();
        });
        EXPECT_EQ(PanelHolds().settings.printOptions, c.written);
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Redundant style bytes, a byte the editor cannot show and a Polish letter:
// an unchanged save gives the panel back exactly the bytes it gave.
TEST_F(PrintWindow, AnUnchangedHeaderIsWrittenBackByteForByte) {
    // Bytes 1, 2 and 3 choose a style (here the 3 is repeated), 16 is a line break, 0x07 cannot be
    // shown, and 0x86 is a Polish letter.
    const std::string header = HeaderOf({3, 'K', 3, 'o', 1, 'W', 16, 2, 'c', 0x07, 0x86});
    SetHeader(header);
    ClearRequests();
    EditAndSave<CPrintFlagDlg>(ID_PRINT_OPTIONS, [&](CPrintFlagDlg& dialog) {
        EXPECT_TRUE(dialog.HeaderEdit()->isEnabled());
        // Style bytes are hidden, and 16 shows as a line break.
        EXPECT_TRUE(dialog.HeaderEdit()->toPlainText().startsWith(QString::fromUtf8("KoW\nc")));
        EXPECT_TRUE(dialog.HeaderEdit()->toPlainText().endsWith(QString::fromUtf8("ą")));
        // Eleven bytes before the NUL padding.
        EXPECT_EQ(dialog.ByteCount()->text(), TrArg(IDS_HEADER_BYTE_COUNT, 11));
    });
    EXPECT_EQ(PanelHolds().settings.printHeader, header);
    // Sixteen header write frames, followed by the single options write.
    EXPECT_EQ(FramesOf({REQ_PRINT_HEADER_WRITE}).size(), 16u);
    EXPECT_EQ(FramesOf({REQ_PRINT_WRITE}).size(), 1u);
}

TEST_F(PrintWindow, TheEditorShowsStylesInTheirColoursAndTypesInTheStyleChosen) {
    // Byte 1 sets the style of 'A' and byte 3 that of 'B', as the colours below show.
    SetHeader(HeaderOf({1, 'A', 3, 'B'}));
    ClearRequests();
    EditAndSave<CPrintFlagDlg>(ID_PRINT_OPTIONS, [&](CPrintFlagDlg& dialog) {
        CPrintHeaderEdit& edit = *dialog.HeaderEdit();
        EXPECT_EQ(ColourAt(edit, 0), QColor(110, 108, 0)) << "A wide, in olive";
        EXPECT_EQ(ColourAt(edit, 1), QColor(0, 0, 0)) << "B normal, in black";
        EXPECT_TRUE(dialog.StyleButton(PrintStyle::Normal)->isChecked());

        // The style button hands the focus back with the caret where it was.
        SetHeaderCaret(edit, 2);
        dialog.StyleButton(PrintStyle::Condensed)->click();
        EXPECT_EQ(QApplication::focusWidget(), &edit);
        EXPECT_EQ(edit.textCursor().position(), 2);
        QTest::keyClick(&edit, 'x');
        // A raw key event that carries the letter as text, because the char overloads of QTest
        // take single-byte characters.
        QKeyEvent polishLetter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ą"));
        QApplication::sendEvent(&edit, &polishLetter);
        EXPECT_EQ(ColourAt(edit, 2), QColor(0, 0, 255)) << "typed condensed, in blue";
        // Return is stored as byte 16.
        QTest::keyClick(&edit, Qt::Key_Return);
        dialog.StyleButton(PrintStyle::Normal)->click();
        // Pasted rich text arrives as plain text in the style chosen.
        auto* pasted = new QMimeData;
        pasted->setHtml(QStringLiteral("<b style=\"color:#0000ff\">C</b>"));
        pasted->setText(QStringLiteral("C"));
        QApplication::clipboard()->setMimeData(pasted);
        edit.paste();
        // Position 5 is "C": A, B, x, the letter and the line break come before it.
        EXPECT_EQ(ColourAt(edit, 5), QColor(0, 0, 0));  // "C" after the line break
        // 1 A 3 B 2 x 0x86 16 3 C is ten bytes.
        EXPECT_EQ(dialog.ByteCount()->text(), TrArg(IDS_HEADER_BYTE_COUNT, 10));
    });
    // The style bytes come from what was chosen while typing; 0x86 is the typed Polish letter.
    EXPECT_EQ(PanelHolds().settings.printHeader, HeaderOf({1, 'A', 3, 'B', 2, 'x', 0x86, 16, 3, 'C'}));
}

TEST_F(PrintWindow, TypingStopsAtFortyEightBytes) {
    SetHeader(HeaderOf({'K'}));
    ClearRequests();
    EditAndSave<CPrintFlagDlg>(ID_PRINT_OPTIONS, [&](CPrintFlagDlg& dialog) {
        CPrintHeaderEdit& edit = *dialog.HeaderEdit();
        SetHeaderCaret(edit, 1);
        QTest::keyClicks(&edit, QString(60, QLatin1Char('x')));
        // The editor counts a normal style byte in front of "K" even though the panel's header had
        // none, and the save writes that byte.
        EXPECT_EQ(edit.ByteCount(), 48);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("K") + QString(46, QLatin1Char('x')));  // 3 + K + 46
        EXPECT_EQ(dialog.ByteCount()->text(), TrArg(IDS_HEADER_BYTE_COUNT, 48));
        // A style change costs a byte too: nothing more fits.
        dialog.StyleButton(PrintStyle::Wide)->click();
        // A wide "W" needs a style byte plus the letter, and no byte is free at 48.
        edit.InsertTyped(QStringLiteral("W"));
        EXPECT_EQ(edit.ByteCount(), 48);
        // A paste that would not fit is refused whole.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        edit.InsertTyped(QStringLiteral("abc"));
        // 46 + 3 would be 49, over 48, so none of "abc" is inserted.
        EXPECT_EQ(edit.ByteCount(), 46);
    });
    // After the two backspaces, 44 of the 46 x remain.
    std::string expected = std::string("\x03K") + std::string(44, 'x');
    expected.resize(48, '\0');
    EXPECT_EQ(PanelHolds().settings.printHeader, expected);
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(PrintWindow, BelowFirmware206TheHeaderIsNeitherEditedNorWritten) {
    OnPanel([](sim::CVirtualPanel& p) { p.State().firmwareVersion = 205; });
    // Waits until the window's panel object has the lowered version, so the dialog opens with it.
    ASSERT_TRUE(WaitUntil([&] { return rig.window->Panel().m_firmwareVersion == 205; }));
    ClearRequests();
    EditAndSave<CPrintFlagDlg>(ID_PRINT_OPTIONS, [&](CPrintFlagDlg& dialog) {
        EXPECT_FALSE(dialog.HeaderEdit()->isEnabled());
        for (PrintStyle s : {PrintStyle::Normal, PrintStyle::Condensed, PrintStyle::Wide}) {
            EXPECT_FALSE(dialog.StyleButton(s)->isEnabled());
        }
        // The other options stay editable.
        EXPECT_TRUE(dialog.Button(1093)->isEnabled());
    });
    EXPECT_FALSE(Heard(REQ_PRINT_HEADER_READ));
    EXPECT_FALSE(Heard(REQ_PRINT_HEADER_WRITE));
    // The options word is still written.
    EXPECT_TRUE(Heard(REQ_PRINT_WRITE));
}

// ---- "Opcje urządzeń zewnętrznych"

TEST_F(PanelSettingsWindow, ExternalDevicesKeepTheCheckByteAndRestartTheSettlePeriod) {
    struct Case {
        const char* name;
        std::uint8_t oldD, oldF;
        ExternalRecorder shown, chosen;
        std::uint8_t newD, newF;
    };
    // In every case the sum of the two bytes is kept modulo 256: 2 + 0x10 = 1 + 0x11, 0 + 0 = 2 +
    // 0xFE, and 3 + 0x40 = 1 + 0x42.
    const Case cases[] = {
        {"modem to printer", 2, 0x10, ExternalRecorder::Modem, ExternalRecorder::Printer, 1, 0x11},
        {"none to modem", 0, 0, ExternalRecorder::None, ExternalRecorder::Modem, 2, 0xFE},
        {"printer kept", 3, 0x40, ExternalRecorder::Modem, ExternalRecorder::Printer, 1, 0x42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnPanel([&](sim::CVirtualPanel& p) {
            p.State().settings.externalDevices[0x0D] = c.oldD;
            p.State().settings.externalDevices[0x0F] = c.oldF;
        });
        // Runs out any settle period left by an earlier case, so the check after the save sees a
        // new one.
        rig.AdvanceVirtual(kSettlePeriodMs);  // any settle period before is over
        ASSERT_FALSE(rig.window->Display().SettleRunning());
        EditAndSave<COutputDevicesDlg>(ID_EXTERNAL_DEVICES, [&](COutputDevicesDlg& dialog) {
            EXPECT_TRUE(dialog.RecorderButton(c.shown)->isChecked());
            dialog.RecorderButton(c.chosen)->click();
        });
        const auto& devices = PanelHolds().settings.externalDevices;
        EXPECT_EQ(devices[0x0D], c.newD);
        EXPECT_EQ(devices[0x0F], c.newF);
        EXPECT_TRUE(rig.window->Display().SettleRunning());
        // The recording command stays disabled until the settle period ends.
        EXPECT_FALSE(rig.window->Action(kRecordingCommand)->isEnabled()) << "greyed while the panel settles";
    }
    EXPECT_TRUE(rig.messages.shown.empty());
}

}  // namespace
}  // namespace koral::test
