// What assistive technology (a screen reader) learns of the windows through
// Qt's accessibility interfaces: the value rows named by their captions with
// the shown text as their value, a change announced once; every control of
// every dialog named; Tab through each dialog in reading order.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <set>

#include "GuiHarness.h"
#include "PanelSettingsRig.h"
#include "display/Contrast.h"
#include "display/ui/ColorDlg.h"
#include "display/ui/FontDlg.h"
#include "memory/MemoryList.h"
#include "memory/ui/MemoryListModel.h"
#include "record/ui/LogFileDlg.h"
#include "settings/PrintHeader.h"

namespace koral::test {
namespace {

QString AccessibleText(QObject* object, QAccessible::Text t) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface == nullptr ? QString() : iface->text(t);
}

// ---- The value rows.

TEST(RowAccessibility, NamedByItsCaptionWithTheShownTextAsItsValue) {
    struct Case {
        const char* what;
        std::function<void(CValueRow&)> set;
        QString value;
    };
    const QString shown = QStringLiteral("21.37 °C");
    const Case cases[] = {
        {"no value yet", [](CValueRow&) {}, QStringLiteral("???")},
        {"a value", [](CValueRow& r) { r.SetValue(21.37); }, shown},
        {"a value in error",
         [](CValueRow& r) {
             r.SetValue(21.37);
             r.SetBlink(true);
         },
         TrArg(IDS_A11Y_VALUE_IN_ERROR, shown)},
        {"a value in error in its hidden blink phase",
         [](CValueRow& r) {
             r.SetValue(21.37);
             r.SetBlink(true);
             r.OnBlinkTimer();
         },
         TrArg(IDS_A11Y_VALUE_IN_ERROR, shown)},
        {"a stale value",
         [](CValueRow& r) {
             r.SetValue(21.37);
             r.SetStale(true);
         },
         TrArg(IDS_A11Y_VALUE_STALE, shown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CValueRow fresh;
        fresh.SetCaption("Temperatura 1");
        fresh.SetUnit(UNIT_CELSIUS);
        fresh.SetFine(true);
        c.set(fresh);
        CColorStatic rowWidget(fresh);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&rowWidget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Temperatura 1"));
        EXPECT_EQ(iface->text(QAccessible::Value), c.value);
        ASSERT_NE(iface->textInterface(), nullptr) << "the value reads as text";
        EXPECT_EQ(iface->textInterface()->text(0, -1), c.value);
        EXPECT_TRUE(iface->state().readOnly);
    }
}

TEST(MemoryListAccessibility, EveryColumnIsReadByItsWholeName) {
    CMemoryListModel model;
    const std::vector<MemoryColumnInfo> columns = MemoryListColumns(218, true, true);
    ASSERT_EQ(columns.size(), 8u);
    model.SetColumns(columns);
    std::set<QString> names;
    for (int i = 0; i < model.columnCount(); ++i) {
        const QString name = model.headerData(i, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        EXPECT_FALSE(name.trimmed().isEmpty()) << "column " << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), columns.size()) << "no two columns read alike";
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
              Tr(IDS_CAPTION_TEMP1) + QStringLiteral(", °C"));
}

// ---- The dialogs.

bool IsPartOfAnotherControl(const QWidget* w, const QWidget* dialog) {
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != dialog; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) != nullptr || qobject_cast<const QCalendarWidget*>(p) != nullptr ||
            qobject_cast<const QAbstractScrollArea*>(p) != nullptr) {
            return true;
        }
    }
    return false;
}

// The controls Tab can reach, in the order it reaches them from the first.
std::vector<QWidget*> TabStops(QDialog& dialog) {
    std::vector<QWidget*> stops;
    QWidget* start = dialog.nextInFocusChain();
    for (QWidget* w = start; w != &dialog; w = w->nextInFocusChain()) {
        // Of a group of choices, Tab reaches the chosen one; the arrows move
        // between them.
        const auto* radio = qobject_cast<const QRadioButton*>(w);
        const bool otherChoice = radio != nullptr && radio->autoExclusive() && !radio->isChecked();
        if (w->isVisibleTo(&dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !otherChoice &&
            !IsPartOfAnotherControl(w, &dialog)) {
            stops.push_back(w);
        }
        if (w->nextInFocusChain() == start) break;
    }
    return stops;
}

std::string Describe(const QWidget* w) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             AccessibleText(const_cast<QWidget*>(w), QAccessible::Name))
        .toStdString();
}

struct DialogCase {
    const char* name;
    int command;
    // Waits for the dialog the command opens and runs `check` on it once it
    // is filled, then closes it.
    void (*expect)(std::function<void(QDialog&)> check);
};

template <class D>
void ExpectDialog(std::function<void(QDialog&)> check) {
    WhenModal<D>([check](D& dialog) {
        if constexpr (std::is_base_of_v<CPanelSettingsDlg, D>) {
            // The fields are enabled once the panel's values are in (the PIN
            // and the password, which are never read, are at once).
            WaitUntil([&] { return dialog.Loaded(); }, 3000);
        }
        check(dialog);
        dialog.reject();
    });
}

const DialogCase kDialogCases[] = {
    {"PanelInfo", ID_PANEL_INFO, &ExpectDialog<CPanelSettingsDlg>},
    {"Display", ID_DISPLAY_FLAGS, &ExpectDialog<CPanelSettingsDlg>},
    {"DateTime", ID_DATE_TIME, &ExpectDialog<CPanelSettingsDlg>},
    {"DefaultPressure", ID_DEFAULT_PRESSURE, &ExpectDialog<CPanelSettingsDlg>},
    {"AutoOff", ID_AUTO_OFF, &ExpectDialog<CPanelSettingsDlg>},
    {"Modem", ID_MODEM_OPTIONS, &ExpectDialog<CPanelSettingsDlg>},
    {"ModemAlarms", ID_MODEM_ALARMS, &ExpectDialog<CPanelSettingsDlg>},
    {"Pin", ID_MODEM_PIN, &ExpectDialog<CPanelSettingsDlg>},
    {"Pap", ID_MODEM_PAP, &ExpectDialog<CPanelSettingsDlg>},
    {"Print", ID_PRINT_OPTIONS, &ExpectDialog<CPanelSettingsDlg>},
    {"ExternalDevices", ID_EXTERNAL_DEVICES, &ExpectDialog<CPanelSettingsDlg>},
    {"History", ID_HISTORY_DISPLAY, &ExpectDialog<CPanelSettingsDlg>},
    {"AlarmSignalling", ID_ALARM_SIGNALLING, &ExpectDialog<CPanelSettingsDlg>},
    {"LoggerSettings", ID_MEMORY_SETTINGS, &ExpectDialog<CPanelSettingsDlg>},
    {"Colours", ID_COLOURS, &ExpectDialog<CColorDlg>},
    {"Fonts", ID_FONTS, &ExpectDialog<CFontDlg>},
    {"Recording", ID_RECORDING, &ExpectDialog<CLogFileDlg>},
};

class DialogAccessibility : public PanelSettingsWindow, public testing::WithParamInterface<DialogCase> {
protected:
    void Open(const std::function<void(QDialog&)>& check) {
        bool checked = false;
        GetParam().expect([&](QDialog& dialog) {
            check(dialog);
            checked = true;
        });
        rig.window->OnCommand(GetParam().command);
        EXPECT_TRUE(checked) << "the dialog opened";
    }
};

TEST_P(DialogAccessibility, EveryControlTabReachesHasAName) {
    Open([](QDialog& dialog) {
        EXPECT_FALSE(AccessibleText(&dialog, QAccessible::Name).isEmpty()) << "the window's title";
        const std::vector<QWidget*> stops = TabStops(dialog);
        EXPECT_FALSE(stops.empty());
        for (QWidget* w : stops) {
            EXPECT_FALSE(AccessibleText(w, QAccessible::Name).trimmed().isEmpty()) << Describe(w) << " has no name";
        }
        // Lists, tables and calendars too, which Tab reaches through their views.
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractItemView*>(w) == nullptr && qobject_cast<QCalendarWidget*>(w) == nullptr)
                continue;
            if (!w->isVisibleTo(&dialog) || IsPartOfAnotherControl(w, &dialog)) continue;
            EXPECT_FALSE(AccessibleText(w, QAccessible::Name).trimmed().isEmpty()) << Describe(w) << " has no name";
        }
    });
}

// Tab goes through the controls of one box (or of the window itself) as the
// eye reads them: line by line from the top, each line from the left.
TEST_P(DialogAccessibility, TabFollowsTheReadingOrderWithinEachBox) {
    Open([](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        const std::vector<QWidget*> stops = TabStops(dialog);
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const QWidget* before = stops[i - 1];
            const QWidget* after = stops[i];
            if (before->parentWidget() != after->parentWidget()) continue;
            const QRect a = before->geometry();
            const QRect b = after->geometry();
            // The same line: their heights overlap.
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool readOn = sameLine ? b.left() >= a.left() : b.top() >= a.top();
            EXPECT_TRUE(readOn) << Describe(before) << " at " << a.x() << "," << a.y() << " then " << Describe(after)
                                << " at " << b.x() << "," << b.y();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogAccessibility, testing::ValuesIn(kDialogCases),
                         [](const testing::TestParamInfo<DialogCase>& param) { return param.param.name; });

// ---- Dark and high-contrast desktops.

ColorRef RefOf(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

struct PaletteCase {
    const char* name;
    QColor window, text, base, button;
};
const PaletteCase kPalettes[] = {
    {"dark", QColor(53, 53, 53), QColor(230, 230, 230), QColor(35, 35, 35), QColor(60, 60, 60)},
    {"high contrast", Qt::black, Qt::white, Qt::black, Qt::black},
};

QPalette Desktop(const PaletteCase& p) {
    QPalette palette;
    palette.setColor(QPalette::Window, p.window);
    palette.setColor(QPalette::WindowText, p.text);
    palette.setColor(QPalette::Base, p.base);
    palette.setColor(QPalette::Text, p.text);
    palette.setColor(QPalette::Button, p.button);
    palette.setColor(QPalette::ButtonText, p.text);
    return palette;
}

// Sets the desktop's palette for one scope, as a dark or high-contrast
// desktop does before the program starts.
class DesktopPalette {
public:
    explicit DesktopPalette(const QPalette& palette) : m_before(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(m_before); }

private:
    QPalette m_before;
};

TEST(DarkDesktops, ARowKeepsItsOwnColoursAndTheUsersChoice) {
    for (const PaletteCase& p : kPalettes) {
        SCOPED_TRACE(p.name);
        DesktopPalette desktop(Desktop(p));
        for (const auto& [back, text] : {std::pair{MakeRgb(202, 228, 255), MakeRgb(0, 64, 128)},
                                         std::pair{MakeRgb(0, 0, 0), MakeRgb(255, 255, 0)}}) {
            CValueRow row;
            row.SetCaption("Temperatura 1");
            row.SetUnit(UNIT_CELSIUS);
            row.SetValue(21.4);
            row.m_backColor = back;
            row.m_textColor = text;
            CColorStatic widget(row);
            widget.resize(320, 140);
            const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(image.pixel(1, 1), qRgb(RedOf(text), GreenOf(text), BlueOf(text))) << "the caption band";
            EXPECT_EQ(image.pixel(1, image.height() - 2), qRgb(RedOf(back), GreenOf(back), BlueOf(back)))
                << "the value's background";
        }
    }
}

TEST_F(PanelSettingsWindow, OnDarkDesktopsThePrintHeaderAndTheMainWindowsTextsStayReadable) {
    for (const PaletteCase& p : kPalettes) {
        SCOPED_TRACE(p.name);
        DesktopPalette desktop(Desktop(p));
        for (QLineEdit* field : rig.window->findChildren<QLineEdit*>()) {
            const QPalette& shown = field->palette();
            EXPECT_GE(ContrastRatio(RefOf(shown.color(QPalette::Text)), RefOf(shown.color(QPalette::Base))),
                      kMinimumTextContrast)
                << field->accessibleName().toStdString();
        }
        bool checked = false;
        WhenModal<CPanelSettingsDlg>([&](CPanelSettingsDlg& dialog) {
            ASSERT_TRUE(WaitUntil([&] { return dialog.Loaded(); }));
            auto* header = dialog.findChild<QTextEdit*>(QString::number(kPrintHeaderEditId));
            ASSERT_NE(header, nullptr);
            for (PrintStyle style : kAllPrintStyles) {
                const CRgb c = StyleColour(style);
                const ColorRef colour = MakeRgb(c.red, c.green, c.blue);
                EXPECT_GE(ContrastRatio(colour, RefOf(header->palette().color(QPalette::Base))), kMinimumTextContrast)
                    << "style " << static_cast<int>(style) << " in the header";
            }
            for (QPushButton* sample : dialog.findChildren<QPushButton*>()) {
                if (!sample->isCheckable()) continue;
                const QColor face = sample->palette().color(QPalette::Button);
                EXPECT_GE(ContrastRatio(MakeRgb(0, 0, 0), RefOf(face)), kMinimumTextContrast)
                    << sample->accessibleName().toStdString() << ": the samples need a light face";
            }
            checked = true;
            dialog.reject();
        });
        rig.window->OnCommand(ID_PRINT_OPTIONS);
        EXPECT_TRUE(checked);
    }
}

// ---- The main window.

TEST(MainWindowAccessibility, TheStatusLineTheClockAndTheRowsAreNamed) {
    WindowRig rig;
    rig.Start();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(rig.window.get());
    ASSERT_NE(window, nullptr);
    std::vector<QString> names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child == nullptr) continue;
            if (child->role() != QAccessible::MenuBar) {
                if (child->role() != QAccessible::Client) names.push_back(child->text(QAccessible::Name));
                walk(child);
            }
        }
    };
    walk(window);
    std::vector<QString> expected = {Tr(IDS_A11Y_STATUS_LINE), Tr(IDS_A11Y_PANEL_CLOCK)};
    for (Quantity q : kAllQuantities) expected.push_back(Tr(InfoOf(q).captionStringId));
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace koral::test
