// What the settings dialogs do with input they cannot take (refused with a
// message and the focus back in the field, never cut or replaced), values
// the user did not touch, and how they fit the screen and their titles.
// Each dialog is opened by its command; keys go to the focus widget.
#include <gtest/gtest.h>

#include <QFontDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimeEdit>
#include <QTranslator>

#include "PanelSettingsRig.h"
#include "app/ui/FirstView.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ShellCommands.h"
#include "display/ui/ColorStatic.h"
#include "display/ui/FontDlg.h"
#include "memory/ui/MemorySettingsDlg.h"
#include "settings/AlarmSettings.h"
#include "settings/BasicSettings.h"
#include "settings/ModemAlarmSettings.h"
#include "settings/ModemSettings.h"
#include "settings/PanelTexts.h"
#include "settings/ui/AlarmDlg.h"
#include "settings/ui/InfoDlg.h"
#include "settings/ui/IpAddressEdit.h"
#include "settings/ui/LeaveEdit.h"
#include "settings/ui/ModemAlarmDlg.h"
#include "settings/ui/ModemSettingsDlg.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/PressDefaultDlg.h"
#include "settings/ui/PrintFlagDlg.h"
#include "settings/ui/TimeDlg.h"
#include "settings/ui/TurnOffDlg.h"

namespace koral::test {
namespace {

QWidget* Focus(QWidget& dialog) { return dialog.focusWidget(); }
void PressEnter(QWidget& dialog) { QTest::keyClick(Focus(dialog), Qt::Key_Return); }
// Goes to `field` as the Tab key would (its text selected).
void TabTo(QWidget* field) { field->setFocus(Qt::TabFocusReason); }

// ---- An IP address part above 255, or an empty one, is refused.

TEST_F(PanelSettingsWindow, AnIpAddressPartAbove255IsRefusedWithTheFocusBackOnIt) {
    ClearRequests();
    QString partShown;
    bool focusOnThePart = false;
    WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        TabTo(dialog.IpEdit()->Field(1));
        QTest::keyClicks(Focus(dialog), "300");
        PressEnter(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "nothing written";
        partShown = dialog.IpEdit()->Field(1)->text();
        focusOnThePart = Focus(dialog) == dialog.IpEdit()->Field(1);

        TabTo(dialog.IpEdit()->Field(2));
        QTest::keyClick(Focus(dialog), Qt::Key_Backspace);  // the part emptied
        TabTo(dialog.IpEdit()->Field(1));
        QTest::keyClicks(Focus(dialog), "17");
        PressEnter(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Focus(dialog), dialog.IpEdit()->Field(2));
        QTest::keyClick(Focus(dialog), Qt::Key_Escape);
    });
    rig.window->OnCommand(ID_MODEM_OPTIONS);
    EXPECT_EQ(partShown, "300") << "not clamped to 255";
    EXPECT_TRUE(focusOnThePart);
    ASSERT_EQ(rig.messages.shown.size(), 2u);
    EXPECT_EQ(rig.messages.shown[0].text, TrArg(IDS_IP_PART_RANGE, 2));
    EXPECT_EQ(rig.messages.shown[1].text, TrArg(IDS_IP_PART_RANGE, 3));
    EXPECT_FALSE(Heard(REQ_MODEM_OPTIONS_WRITE));
}

// ---- An emptied number field is a malformed number, not 0 or a limit.

struct EmptyFieldCase {
    const char* name;
    int command;
    int field;  // the control id of the field emptied
};

const EmptyFieldCase kEmptyFields[] = {
    {"DefaultPressure", ID_DEFAULT_PRESSURE, kDefaultPressureEditId},
    {"AlarmThreshold", ID_ALARM_SIGNALLING, kThresholdEditIds[7]},
    {"AlarmDelay", ID_ALARM_SIGNALLING, kAlarmDelayEditId},
    {"ModemPort", ID_MODEM_OPTIONS, kModemPortEditId},
    {"ModemThreshold", ID_MODEM_ALARMS, kModemAlarmEditIds[6]},
    {"ModemRepeatHours", ID_MODEM_ALARMS, kRepeatHoursEditId},
};

class EmptyNumberField : public PanelSettingsWindow, public testing::WithParamInterface<EmptyFieldCase> {};

TEST_P(EmptyNumberField, IsRefusedWithTheFocusBackAndNothingWritten) {
    const EmptyFieldCase& c = GetParam();
    ClearRequests();
    const std::size_t requestsBefore = Requests().size();
    bool focusBack = false;
    bool stillOpen = false;
    WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        auto* field = dialog.findChild<QLineEdit*>(QString::number(c.field));
        ASSERT_NE(field, nullptr);
        TabTo(field);
        QTest::keyClick(Focus(dialog), Qt::Key_Backspace);  // the selected text goes
        ASSERT_TRUE(field->text().isEmpty());
        PressEnter(dialog);
        stillOpen = dialog.isVisible();
        focusBack = Focus(dialog) == field;
        QTest::keyClick(Focus(dialog), Qt::Key_Escape);
    });
    rig.window->OnCommand(c.command);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusBack);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, Tr(IDS_INVALID_NUMBER));
    // The dialog read; nothing after its read was a write.
    for (const std::string& frame :
         FramesOf({REQ_DEFPRESSURE_WRITE, REQ_ALARM_DELAY_WRITE, REQ_MODEM_OPTIONS_WRITE, REQ_MODEM_REPEAT_WRITE})) {
        ADD_FAILURE() << "written: " << frame;
    }
    EXPECT_GE(Requests().size(), requestsBefore);
}

INSTANTIATE_TEST_SUITE_P(Fields, EmptyNumberField, testing::ValuesIn(kEmptyFields),
                         [](const testing::TestParamInfo<EmptyFieldCase>& param) { return param.param.name; });

// ---- A text field at its limit says so instead of dropping keys unseen.

TEST_F(PanelSettingsWindow, AModemTextAtItsLimitSaysTheLimitAndKeepsWhatWasTyped) {
    QString station;
    WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        EXPECT_EQ(Focus(dialog), dialog.StationEdit());
        QTest::keyClicks(Focus(dialog), "Kotlownia_nr_1");  // 14: the most the panel keeps
        EXPECT_TRUE(rig.messages.shown.empty());
        QTest::keyClicks(Focus(dialog), "2");
        station = dialog.StationEdit()->text();
        QTest::keyClick(Focus(dialog), Qt::Key_Escape);
    });
    rig.window->OnCommand(ID_MODEM_OPTIONS);
    EXPECT_EQ(station, "Kotlownia_nr_1");
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, TrArg(IDS_TEXT_TOO_LONG, kModemNumberLength));
    EXPECT_TRUE(rig.messages.shown[0].text.contains(QStringLiteral("14")));
}

// ---- The SMS centre the panel holds with its "+" shows one "+".

TEST_F(PanelSettingsWindow, ANumberWithItsOwnPlusShowsOnePlus) {
    OnPanel([](sim::CVirtualPanel& p) { p.State().settings.modemNumber[0] = "+48601234567   "; });
    bool fixedPlusShown = true;
    bool plusBeforeTyped = false;
    WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        EXPECT_EQ(dialog.NumberEdit(0)->text(), "+48601234567");
        fixedPlusShown = dialog.PlusLabel(0)->isVisible();
        TabTo(dialog.NumberEdit(1));
        QTest::keyClicks(Focus(dialog), "48500600700");
        plusBeforeTyped = dialog.PlusLabel(1)->isVisible();
        PressEnter(dialog);
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_MODEM_OPTIONS);
    EXPECT_FALSE(fixedPlusShown) << "the number's own + is the one shown";
    EXPECT_TRUE(plusBeforeTyped);
    EXPECT_EQ(PanelHolds().settings.modemNumber[0], "+48601234567   ") << "written back as it was";
    EXPECT_EQ(PanelHolds().settings.modemNumber[1], "48500600700    ");
}

// ---- An auto-off beyond the picker is kept, and said.

TEST_F(PanelSettingsWindow, AnAutoOffBeyondThePickerIsKeptUnlessATimeIsPicked) {
    OnPanel([](sim::CVirtualPanel& p) { p.State().settings.autoOff = 255; });
    QString note;
    WhenModal<CTurnOffDlg>([&](CTurnOffDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        note = dialog.BeyondNote()->isVisible() ? dialog.BeyondNote()->text() : QString();
        PressEnter(dialog);
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_AUTO_OFF);
    EXPECT_TRUE(note.contains(QStringLiteral("21:15"))) << note.toStdString();
    EXPECT_EQ(PanelHolds().settings.autoOff, 255) << "written back unchanged, not as 0";

    // A time picked is written.
    WhenModal<CTurnOffDlg>([&](CTurnOffDlg& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
        EXPECT_EQ(Focus(dialog), dialog.TimePicker());
        QTest::keyClicks(Focus(dialog), "001000");  // section by section: 00:10:00
        EXPECT_EQ(dialog.TimePicker()->time(), QTime(0, 10, 0));
        PressEnter(dialog);
    });
    WhenModal<CWaitDlg>([](CWaitDlg&) {});
    rig.window->OnCommand(ID_AUTO_OFF);
    EXPECT_EQ(PanelHolds().settings.autoOff, 120);
}

// ---- The information dialog's one button carries OK's picture.

class ButtonIconsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(PanelSettingsWindow, TheInformationDialogsOkShowsNoCancelCross) {
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new ButtonIconsStyle);
    qint64 shown = 0;
    qint64 ok = 0;
    qint64 cancel = 0;
    WhenModal<CInfoDlg>([&](CInfoDlg& dialog) {
        shown = dialog.CloseButton()->icon().cacheKey();
        ok = dialog.OkButton()->icon().cacheKey();
        cancel = dialog.style()->standardIcon(QStyle::SP_DialogCancelButton).cacheKey();
        EXPECT_FALSE(dialog.CloseButton()->icon().isNull());
        dialog.reject();
    });
    rig.window->OnCommand(ID_PANEL_INFO);
    QApplication::setStyle(QStyleFactory::create(before));
    EXPECT_EQ(shown, ok);
    EXPECT_NE(shown, cancel);
}

// ---- Texts as they should read.

bool HasLabel(QWidget& dialog, const QString& text) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

TEST_F(PanelSettingsWindow, TheAutoOffNoteAndThePapLoginLabelReadRightInPolish) {
    bool note = false;
    WhenModal<CTurnOffDlg>([&](CTurnOffDlg& dialog) {
        note = HasLabel(dialog, QString::fromUtf8("Czas zostanie ustawiony z rozdzielczością 5 sekund"));
        dialog.reject();
    });
    rig.window->OnCommand(ID_AUTO_OFF);
    EXPECT_TRUE(note);
    bool login = false;
    WhenModal<CModemSettingsDlg>([&](CModemSettingsDlg& dialog) {
        login = HasLabel(dialog, QString::fromUtf8("Nazwa użytkownika PAP"));
        dialog.reject();
    });
    rig.window->OnCommand(ID_MODEM_OPTIONS);
    EXPECT_TRUE(login);
    EXPECT_EQ(rig.window->Action(ID_MODEM_ALARMS)->text().remove(QLatin1Char('&')),
              QString::fromUtf8("Progi alarmowe modemu"));
}

// ---- The time of day in the locale's form.

TEST_F(PanelSettingsWindow, TheTimeOfDayFollowsTheLocalesTwelveOrTwentyFourHours) {
    struct Case {
        QLocale locale;
        bool twelveHours;
    };
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), true},
                          {QLocale(QLocale::Polish, QLocale::Poland), false}};
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        QString format;
        WhenModal<CTimeDlg>([&](CTimeDlg& dialog) {
            format = dialog.TimePicker()->displayFormat();
            dialog.reject();
        });
        rig.window->OnCommand(ID_DATE_TIME);
        EXPECT_EQ(format.contains(QStringLiteral("AP"), Qt::CaseInsensitive), c.twelveHours) << format.toStdString();
        EXPECT_TRUE(format.contains(QStringLiteral("ss"))) << format.toStdString();
        EXPECT_FALSE(format.contains(QLatin1Char('t'))) << "no time zone";
    }
    QLocale::setDefault(QLocale::c());
}

// ---- Every settings dialog fits its screen and shows its whole title.

struct FitCase {
    const char* name;
    int command;
};
const FitCase kFitCases[] = {
    {"DefaultPressure", ID_DEFAULT_PRESSURE},
    {"AutoOff", ID_AUTO_OFF},
    {"DateTime", ID_DATE_TIME},
    {"Display", ID_DISPLAY_FLAGS},
    {"History", ID_HISTORY_DISPLAY},
    {"AlarmSignalling", ID_ALARM_SIGNALLING},
    {"Modem", ID_MODEM_OPTIONS},
    {"ModemAlarms", ID_MODEM_ALARMS},
    {"Pin", ID_MODEM_PIN},
    {"Pap", ID_MODEM_PAP},
    {"PrintOptions", ID_PRINT_OPTIONS},
    {"ExternalDevices", ID_EXTERNAL_DEVICES},
    {"LoggerSettings", ID_MEMORY_SETTINGS},
    {"PanelInfo", ID_PANEL_INFO},
};

class DialogFit : public PanelSettingsWindow, public testing::WithParamInterface<FitCase> {};

// The offscreen screen is 800 x 600: smaller than any the program meets, and
// the size a 1080-line screen has at a scale of 2 and less.
TEST_P(DialogFit, ItFitsTheScreenAndShowsItsWholeTitleInBothLanguages) {
    for (UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
        SetUiLanguage(language);
        QSize size;
        int screenHeight = 0;
        int titleWidth = 0;
        bool buttonsInside = false;
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            WaitUntil([&] { return dialog.Loaded(); }, 2000);
            size = dialog.frameGeometry().size();
            screenHeight = dialog.screen()->availableGeometry().height();
            titleWidth = TitleBarWidthFor(dialog);
            const QRect ok(dialog.OkButton()->mapTo(&dialog, QPoint(0, 0)), dialog.OkButton()->size());
            buttonsInside = dialog.rect().contains(ok);
            dialog.reject();
        });
        rig.window->OnCommand(GetParam().command);
        EXPECT_LE(size.height(), screenHeight * 9 / 10) << (language == UiLanguage::English ? "en" : "pl");
        EXPECT_GE(size.width(), titleWidth) << "the title is cut";
        EXPECT_TRUE(buttonsInside);
    }
    SetUiLanguage(UiLanguage::Polish);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogFit, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& param) { return param.param.name; });

// The fields of a few digits are as wide as those digits, not more.
TEST_F(PanelSettingsWindow, ThresholdFieldsAreAsWideAsTheirNumbers) {
    int widest = 0;
    int textWidth = 0;
    WhenModal<CModemAlarmDlg>([&](CModemAlarmDlg& dialog) {
        for (int entry = 0; entry < kModemAlarmEntryCount; ++entry)
            widest = std::max(widest, dialog.EntryEdit(entry)->width());
        textWidth = dialog.EntryEdit(0)->fontMetrics().horizontalAdvance(QStringLiteral("-200,0"));
        dialog.reject();
    });
    rig.window->OnCommand(ID_MODEM_ALARMS);
    EXPECT_GE(widest, textWidth);
    EXPECT_LE(widest, textWidth * 3 / 2) << "a field for 4 digits and a decimal; " << widest << " for " << textWidth;
}

// ---- The fonts dialog in the Polish interface opens on the row's own style.

TEST(FontChooser, InThePolishInterfaceItOpensOnTheRowsStyleAndOkChangesNothing) {
    QTranslator qtPolish;
    ASSERT_TRUE(qtPolish.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qtPolish);
    LogFont regular;
    regular.lfFaceName = "DejaVu Sans";
    regular.lfHeight = -30;
    QString styleShown;
    WhenModal<QFontDialog>([&](QFontDialog& chooser) {
        styleShown = QFontInfo(chooser.currentFont()).styleName();
        if (QWidget* focus = chooser.focusWidget()) {
            QTest::keyClick(focus, Qt::Key_Return);
        } else {
            chooser.accept();
        }
    });
    const std::optional<LogFont> chosen = CFontDlg::StandardFontChooser(nullptr, regular);
    QCoreApplication::removeTranslator(&qtPolish);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->lfWeight, regular.lfWeight) << "not made bold";
    EXPECT_EQ(chosen->lfItalic, regular.lfItalic) << "not made italic";
    EXPECT_EQ(chosen->lfFaceName, regular.lfFaceName);
    EXPECT_FALSE(styleShown.contains(QStringLiteral("Bold"))) << styleShown.toStdString();
}

// ---- The help window closes with Esc.

TEST(HelpWindowKeys, EscClosesTheHelpWindow) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    window.ShellCommands().SetProgramFolder(KORAL_MANUAL_DIR);
    window.OnCommand(ID_HELP);
    QPointer<CHelpWindow> help = window.ShellCommands().HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.data()));
    QWidget* focus = help->focusWidget() != nullptr ? help->focusWidget() : help.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return help.isNull() || !help->isVisible(); }));
}

// ---- The wait window and the language dialog show their pictures.

int InkPixels(const QImage& image, const QRect& area, QRgb background) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ink += image.pixel(x, y) != background ? 1 : 0;
    }
    return ink;
}

TEST(Pictures, TheWaitWindowShowsItsPictureAboveItsText) {
    CWaitDlg wait;
    wait.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wait));
    const QImage image = wait.grab().toImage();
    const QRgb background = image.pixel(1, 1);
    EXPECT_GT(InkPixels(image, QRect(0, 10, image.width(), 95), background), 300) << "a picture above the text";
    EXPECT_GT(InkPixels(image, QRect(0, 110, image.width(), 20), background), 50) << "the text in its band";
    wait.CloseWait();
}

TEST(Pictures, TheLanguageDialogShowsItsPicture) {
    SFirstView dialog;
    auto* picture = dialog.findChild<QLabel*>(QStringLiteral("picture"));
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->pixmap().isNull());
    const QImage image = picture->pixmap().toImage();
    EXPECT_GT(InkPixels(image, image.rect(), image.pixel(0, 0)), 300);
}

}  // namespace
}  // namespace koral::test
