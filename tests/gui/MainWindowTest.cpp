// The main window against a virtual panel: the start-up state, the settle
// period, menu enabling by firmware, the arrangement of the rows in the real
// window, the keyboard and the always-on-top command.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSizeGrip>
#include <vector>

#include "../display/PanelSetups.h"
#include "GuiHarness.h"
#include "app/ui/PanelSettingsCommands.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

using Q = Quantity;

constexpr const char* kNoLink = "Brak komunikacji z panelem. ";
constexpr const char* kSettling = "Łączność została nawiązana. Trwa odczyt ustawień. ";

// The commands the panel's firmware version enables, with the version each needs.
struct GatedCommand {
    int command;
    int fromVersion;
};
constexpr GatedCommand kGatedCommands[] = {
    {ID_PRINT_OPTIONS, 122}, {ID_EXTERNAL_DEVICES, 122}, {ID_MODEM_OPTIONS, 124},   {ID_MODEM_ALARMS, 124},
    {ID_MODEM_PIN, 124},     {ID_MODEM_PAP, 124},        {ID_HISTORY_DISPLAY, 128}, {ID_ALARM_SIGNALLING, 130},
};

bool Shown(CKoralDlg& window, Q q) { return window.RowWidget(q)->isVisibleTo(&window); }

// ---- start-up ----

TEST(MainWindowStartup, BeforeAnyAnswerEverythingWaitsForThePanel) {
    WindowRig rig;
    rig.panel.Faults().unplugged = true;  // hears and says nothing
    CKoralDlg& window = rig.Start();

    ASSERT_NE(rig.PanelPort(), nullptr) << "the remembered COM port is opened at start-up";
    EXPECT_EQ(rig.portsMade, std::vector<int>{kPortKindCom});
    EXPECT_EQ(rig.PanelPort()->m_portNumber, 5);
    EXPECT_TRUE(rig.portPresets.empty()) << "no port dialog when the remembered port opens";

    for (const GatedCommand& gated : kGatedCommands) {
        SCOPED_TRACE(gated.command);
        ASSERT_NE(window.Action(gated.command), nullptr);
        EXPECT_FALSE(window.Action(gated.command)->isEnabled());
        EXPECT_EQ(window.CommandRequest(gated.command), std::optional<bool>(false));
    }
    ASSERT_NE(window.Action(ID_RECORDING), nullptr);
    EXPECT_FALSE(window.Action(ID_RECORDING)->isEnabled());
    EXPECT_EQ(window.CommandRequest(ID_RECORDING), std::optional<bool>(false));
    // The commands whose windows exist are usable from the start.
    for (int command : {ID_CLOSE, ID_COLOURS, ID_FONTS, ID_ALWAYS_ON_TOP, ID_SERIAL_PORT, ID_LANGUAGE}) {
        EXPECT_TRUE(window.Action(command)->isEnabled()) << command;
    }

    EXPECT_EQ(rig.Status(), kNoLink);
    EXPECT_EQ(window.ClockText(), "");
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        SCOPED_TRACE(IndexOf(q));
        EXPECT_TRUE(Shown(window, q));
        EXPECT_FALSE(rig.Row(q).IsValueShown());
        // "???", or nothing in the hidden half of the blink.
        EXPECT_EQ(window.RowWidget(q)->ValueAreaText(), rig.Row(q).IsBlinkHidden() ? "" : "???");
        EXPECT_TRUE(rig.Row(q).IsBlinking());
        EXPECT_TRUE(window.RowWidget(q)->BlinkTimerRunning());
    }
    EXPECT_FALSE(Shown(window, Q::Temp2));
    // The request engine has started: the identification went out.
    EXPECT_TRUE(rig.timers.IsRunning(1030));
    EXPECT_FALSE(rig.timers.IsRunning(1067));

    // The blink timer of a row really hides and shows the "???".
    ASSERT_TRUE(WaitUntil([&] { return rig.Row(Q::Temp1).IsBlinkHidden(); }, 3000));
    EXPECT_EQ(window.RowWidget(Q::Temp1)->ValueAreaText(), "");
    ASSERT_TRUE(WaitUntil([&] { return !rig.Row(Q::Temp1).IsBlinkHidden(); }, 3000));
    EXPECT_EQ(window.RowWidget(Q::Temp1)->ValueAreaText(), "???");
}

TEST(MainWindowStartup, TheSettlePeriodHoldsTheValuesForTwelveSecondsOfVirtualTime) {
    WindowRig rig;
    rig.decimalPoint = ",";
    CKoralDlg& window = rig.Start();

    ASSERT_TRUE(rig.WaitForLinkUp());
    EXPECT_EQ(rig.Status(), kSettling);
    EXPECT_TRUE(rig.timers.IsRunning(1067));
    EXPECT_EQ(window.CommandRequest(ID_RECORDING), std::optional<bool>(false));
    EXPECT_NE(window.ClockText(), "") << "the panel clock shows as soon as the link is up";
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        EXPECT_FALSE(rig.Row(q).IsValueShown()) << IndexOf(q);
        EXPECT_TRUE(rig.Row(q).IsBlinking()) << IndexOf(q);
    }

    rig.AdvanceVirtual(11000);
    EXPECT_TRUE(rig.timers.IsRunning(1067));
    EXPECT_EQ(rig.Status(), kSettling);
    EXPECT_FALSE(rig.Row(Q::Temp1).IsValueShown());
    EXPECT_FALSE(window.Display().ValuesLive());

    rig.AdvanceVirtual(1000);
    EXPECT_FALSE(rig.timers.IsRunning(1067));
    EXPECT_EQ(window.CommandRequest(ID_RECORDING), std::optional<bool>(true));
    ASSERT_TRUE(rig.WaitForValues());
    // The virtual panel's Aster probe with fine resolution and its barometer,
    // with the decimal comma the locale service gives.
    EXPECT_EQ(window.RowWidget(Q::Temp1)->ValueAreaText(), "21,37 °C");
    EXPECT_EQ(window.RowWidget(Q::Humidity)->ValueAreaText(), "45,7 %");
    EXPECT_EQ(window.RowWidget(Q::Pressure)->ValueAreaText(), "1013,2 hPa");
    EXPECT_EQ(window.RowWidget(Q::DewPoint)->ValueAreaText(), "9,1 °C") << "the dew point stays at one decimal, cut";
    EXPECT_EQ(window.RowWidget(Q::Vapour)->ValueAreaText(), "11250 ppm");
    for (Q q : {Q::Temp1, Q::Humidity, Q::Pressure, Q::DewPoint, Q::Vapour}) {
        EXPECT_FALSE(rig.Row(q).IsBlinking()) << IndexOf(q);
        EXPECT_FALSE(window.RowWidget(q)->BlinkTimerRunning()) << IndexOf(q);
    }
    EXPECT_FALSE(Shown(window, Q::Temp2));
    EXPECT_EQ(rig.Status(), "Pomiar OK. ");

    // The calibration of June 2019 is due for a reminder from July 2020 on.
    rig.now = Date(2020, 7, 1);
    ASSERT_TRUE(WaitUntil([&] { return rig.Status() != "Pomiar OK. "; }));
    EXPECT_EQ(rig.Status(), "Pomiar OK. Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy).");
}

TEST(MainWindowStartup, TheClockFieldShowsTheWholeDateAndTime) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    const QString clock = window.ClockText();
    ASSERT_FALSE(clock.isEmpty());
    EXPECT_EQ(clock.toStdString(), FormatLocalDateTime(window.Panel().m_panelTime)) << "the locale's short form";
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->text() == clock) field = edit;
    }
    ASSERT_NE(field, nullptr);
    const QRect text = field->contentsRect().marginsRemoved(field->textMargins());
    EXPECT_LE(field->fontMetrics().horizontalAdvance(clock), text.width() - 4)
        << clock.toStdString() << " in a field " << field->width() << " px wide";
}

// At its smallest, and so at the default size, the window shows the whole
// status of a working link with the calibration reminder and the recording
// notice beside the whole clock, the row captions whole, and no size grip
// over the bottom row. Both languages.
TEST(MainWindowStartup, AtItsSmallestSizeTheStatusTheClockAndTheCaptionsStayWhole) {
    TempFolder folder;
    for (UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
        SCOPED_TRACE(language == UiLanguage::English ? "en" : "pl");
        WindowRig rig;
        SetUiLanguage(language);
        rig.settings.m_windowRect = Rect{50, 40, 650, 440};  // the default 600 x 400
        rig.now = Date(2024, 6, 15);                         // the probe's calibration (2019) is old
        rig.settings.m_logText = 1;
        rig.settings.m_textFileName = folder.File("status.txt");
        CKoralDlg& window = rig.Start();
        ASSERT_TRUE(rig.WaitForLinkUp());
        rig.AdvanceVirtual(12000);
        ASSERT_TRUE(WaitUntil([&] { return window.StatusText().contains(Tr(IDS_RECORDING_EVERY)); }));
        ASSERT_TRUE(window.StatusText().contains(Tr(IDS_CALIBRATION_DUE))) << "the probe's calibration is old";
        EXPECT_GT(window.minimumWidth(), 100) << "a minimum that keeps the texts readable";
        window.resize(window.minimumSize());
        ASSERT_TRUE(WaitUntil([&] { return window.size() == window.minimumSize(); }));
        QTest::qWait(50);

        QLineEdit* status = nullptr;
        QLineEdit* clock = nullptr;
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (edit->text() == window.StatusText()) status = edit;
            if (edit->text() == window.ClockText()) clock = edit;
        }
        ASSERT_NE(status, nullptr);
        ASSERT_NE(clock, nullptr);
        const QRect statusText = status->contentsRect().marginsRemoved(status->textMargins());
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), statusText.width() - 4)
            << status->text().toStdString() << " in " << status->width() << " px";
        EXPECT_GE(status->font().pointSizeF(), window.font().pointSizeF() * 0.7 - 0.01) << "still readable";
        const QRect clockText = clock->contentsRect().marginsRemoved(clock->textMargins());
        EXPECT_LE(clock->fontMetrics().horizontalAdvance(clock->text()), clockText.width() - 4);
        for (Quantity q : kAllQuantities) {
            CColorStatic* row = rig.window->RowWidget(q);
            if (!row->isVisible()) continue;
            LogFont captionLog;
            captionLog.lfHeight = 20;
            const QFontMetrics caption(CColorStatic::FontOf(captionLog));
            EXPECT_LE(caption.horizontalAdvance(QString::fromStdString(rig.Row(q).Caption())), row->width())
                << rig.Row(q).Caption();
            EXPECT_GT(row->ValueArea().height(), 0) << "room for the value under the caption";
        }
        EXPECT_FALSE(window.isSizeGripEnabled());
        for (QSizeGrip* grip : window.findChildren<QSizeGrip*>()) EXPECT_FALSE(grip->isVisible());
        window.Finish();
    }
    SetUiLanguage(UiLanguage::Polish);
}

TEST(MainWindowStartup, AChangeOfProbesWhileLiveStartsANewSettlePeriod) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    rig.AdvanceVirtual(12000);
    ASSERT_TRUE(rig.WaitForValues());

    // A Borea probe with two temperatures replaces the Aster probe.
    rig.PanelPort()->WithPanel([](sim::CVirtualPanel& p) {
        sim::ConfigureProbe(p.State(), sim::ProbeKind::Borea);
        p.State().boreaTemp2 = true;
        p.State().boreaHumidity = false;
    });
    ASSERT_TRUE(WaitUntil([&] { return rig.timers.IsRunning(1067); }));
    // The status of the cycle that noticed the change was built while the
    // rows still held the old values; the next cycle's is the settle text.
    EXPECT_TRUE(WaitUntil([&] { return rig.Status() == kSettling; })) << rig.Status();
    EXPECT_FALSE(rig.Row(Q::Temp1).IsValueShown());
    EXPECT_TRUE(Shown(window, Q::Temp2));
    EXPECT_FALSE(Shown(window, Q::Humidity));

    rig.AdvanceVirtual(12000);
    ASSERT_TRUE(rig.WaitForValues());
    EXPECT_EQ(rig.RowText(Q::Temp2), "18.42 °C");
}

// A value that stays the same but turns faulty starts its row blinking: the
// row's blink timer runs while it blinks and stops when the fault clears.
TEST(MainWindowStartup, AFaultyValueThatStaysTheSameStartsItsBlinkTimer) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    rig.AdvanceVirtual(12000);
    ASSERT_TRUE(rig.WaitForValues());
    ASSERT_FALSE(window.RowWidget(Q::Humidity)->BlinkTimerRunning());

    rig.PanelPort()->WithPanel([](sim::CVirtualPanel& p) { p.State().humidity.error = true; });
    ASSERT_TRUE(WaitUntil([&] { return rig.Row(Q::Humidity).IsBlinking(); }));
    EXPECT_TRUE(window.RowWidget(Q::Humidity)->BlinkTimerRunning());
    EXPECT_TRUE(rig.Row(Q::Humidity).IsValueShown()) << "a faulty value is still shown, blinking";

    rig.PanelPort()->WithPanel([](sim::CVirtualPanel& p) { p.State().humidity.error = false; });
    ASSERT_TRUE(WaitUntil([&] { return !rig.Row(Q::Humidity).IsBlinking(); }));
    EXPECT_FALSE(window.RowWidget(Q::Humidity)->BlinkTimerRunning());
}

// The firmware version enables the panel commands; five windows, each over a
// panel with its own version, poll side by side.
TEST(MainWindowStartup, MenuEnablingFollowsTheFirmwareVersion) {
    const int versions[] = {121, 122, 124, 128, 130};
    std::vector<std::unique_ptr<WindowRig>> rigs;
    for (int version : versions) {
        rigs.push_back(std::make_unique<WindowRig>());
        rigs.back()->panel.State().firmwareVersion = version;
        rigs.back()->Start();
    }
    for (auto& rig : rigs) ASSERT_TRUE(rig->WaitForLinkUp());

    for (std::size_t i = 0; i < rigs.size(); ++i) {
        const int version = versions[i];
        CKoralDlg& window = *rigs[i]->window;
        ASSERT_EQ(window.Panel().m_firmwareVersion, version);
        for (const GatedCommand& gated : kGatedCommands) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", command " << gated.command);
            EXPECT_EQ(window.CommandRequest(gated.command), std::optional<bool>(version >= gated.fromVersion));
            // A command whose window is not built yet stays grey whatever the version.
            EXPECT_EQ(window.Action(gated.command)->isEnabled(),
                      version >= gated.fromVersion && CPanelSettingsCommands::Handles(gated.command));
        }
    }
}

// ---- arrangement of the rows ----

// Where the rows must be for a client area, computed from the layout rules:
// b is the frame margin and H the status field's height, both read from the
// status field's own place (x = y = b).
struct ExpectedRows {
    int b, H, cx, cy;

    int L() const { return H + 2 + b; }
    int A() const { return cy - b - L(); }
    // Rows of a stack of `count` rows, top and bottom of row `index`.
    std::pair<int, int> Band(int count, int index) const {
        const int top0 = L() + b;
        if (count == 1) return {top0, cy - b};
        if (count == 2) return index == 0 ? std::pair{top0, L() + A() / 2} : std::pair{L() + A() / 2 + b, cy - b};
        if (index == 0) return {top0, L() + A() / 3};
        if (index == 1) return {L() + A() / 3 + b, L() + 2 * A() / 3};
        return {L() + 2 * A() / 3 + b, cy - b};
    }
    enum Column { FullWidth, Left, Right };
    QRect Place(Column column, int count, int index) const {
        int left = b, right = cx - b;
        if (column == Left) right = cx / 2;
        if (column == Right) left = cx / 2 + b;
        const auto [top, bottom] = Band(count, index);
        return QRect(left, top, right - left, bottom - top);
    }
};

struct RowPlace {
    Q quantity;
    ExpectedRows::Column column;
    int count;
    int index;
};

struct ArrangementCase {
    const char* name;
    bool linkUp;
    ProbeSetup probes;
    std::vector<RowPlace> places;  // the rows shown, where they go
};

ProbeSetup Probes(std::initializer_list<const char*> parts) {
    ProbeSetup s;
    for (const std::string part : parts) {
        if (part == "aster") s.aster = true;
        if (part == "borea") s.borea = true;
        if (part == "t1") s.boreaTemp1 = true;
        if (part == "t2") s.boreaTemp2 = true;
        if (part == "rh") s.boreaHumidity = true;
        if (part == "baro") s.barometer = true;
    }
    return s;
}

using E = ExpectedRows;
const std::vector<RowPlace> kFull = {
    {Q::Temp1, E::Left, 3, 0},     {Q::Humidity, E::Left, 3, 1}, {Q::Pressure, E::Left, 3, 2},
    {Q::DewPoint, E::Right, 2, 0}, {Q::Vapour, E::Right, 2, 1},
};
const std::vector<RowPlace> kTemp1Humidity = {
    {Q::Temp1, E::Left, 2, 0},
    {Q::Humidity, E::Left, 2, 1},
    {Q::DewPoint, E::Right, 2, 0},
    {Q::Vapour, E::Right, 2, 1},
};

const ArrangementCase kArrangements[] = {
    {"link down", false, Probes({"aster", "baro"}), kFull},
    {"Aster and barometer", true, Probes({"aster", "baro"}), kFull},
    {"Borea T1 T2 and barometer",
     true,
     Probes({"borea", "t1", "t2", "baro"}),
     {{Q::Temp1, E::FullWidth, 3, 0}, {Q::Temp2, E::FullWidth, 3, 1}, {Q::Pressure, E::FullWidth, 3, 2}}},
    {"Borea T1 and barometer",
     true,
     Probes({"borea", "t1", "baro"}),
     {{Q::Temp1, E::FullWidth, 2, 0}, {Q::Pressure, E::FullWidth, 2, 1}}},
    {"Aster without barometer", true, Probes({"aster"}), kTemp1Humidity},
    {"Borea T1 T2 without barometer",
     true,
     Probes({"borea", "t1", "t2"}),
     {{Q::Temp1, E::FullWidth, 2, 0}, {Q::Temp2, E::FullWidth, 2, 1}}},
    {"Borea T1 alone", true, Probes({"borea", "t1"}), {{Q::Temp1, E::FullWidth, 1, 0}}},
    {"barometer alone", true, Probes({"baro"}), {{Q::Pressure, E::FullWidth, 1, 0}}},
    {"nothing connected", true, Probes({}), kTemp1Humidity},
};

class MainWindowArrangement : public testing::Test {
protected:
    void SetUp() override {
        rig.settings.m_portNumber = 0;  // no port: the panel state is set by hand
        rig.Start();
    }
    CKoralDlg& Window() { return *rig.window; }
    QSize Client() { return Window().RowWidget(Q::Temp1)->parentWidget()->size(); }
    ExpectedRows Expected() {
        const QRect status = Window().findChildren<QLineEdit*>().at(0)->geometry();
        return ExpectedRows{status.x(), status.height(), Client().width(), Client().height()};
    }
    void Arrange(const ArrangementCase& c) {
        Apply(c.probes, Window().Panel());
        Window().Display().UpdateDisplay(c.linkUp);
    }
    void ExpectPlaces(const ArrangementCase& c, const ExpectedRows& e) {
        std::set<Q> shown;
        for (const RowPlace& p : c.places) {
            SCOPED_TRACE(IndexOf(p.quantity));
            shown.insert(p.quantity);
            EXPECT_TRUE(Shown(Window(), p.quantity));
            EXPECT_EQ(Window().RowWidget(p.quantity)->geometry(), e.Place(p.column, p.count, p.index));
        }
        for (Q q : kAllQuantities) {
            if (shown.count(q) == 0) {
                EXPECT_FALSE(Shown(Window(), q)) << "row " << IndexOf(q) << " must be hidden";
            }
        }
    }
    WindowRig rig;
};

TEST_F(MainWindowArrangement, StatusAndClockFieldsAcrossTheTop) {
    const ExpectedRows e = Expected();
    const QList<QLineEdit*> fields = Window().findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_GE(e.b, 2);
    EXPECT_LE(e.b, 20);
    EXPECT_GT(e.H, 0);
    EXPECT_EQ(fields[0]->geometry(), QRect(e.b, e.b, e.cx - 2 * e.b - 120, e.H));
    EXPECT_EQ(fields[1]->geometry(), QRect(e.cx - 120, e.b, 120 - e.b, e.H));
}

TEST_F(MainWindowArrangement, EachProbeCombinationPlacesItsRows) {
    for (const ArrangementCase& c : kArrangements) {
        SCOPED_TRACE(c.name);
        Arrange(c);
        ExpectPlaces(c, Expected());
    }
}

TEST_F(MainWindowArrangement, HumidityWithoutTemperatureOneKeepsTheRowsWhereTheyWere) {
    const ArrangementCase before = kArrangements[2];  // Borea T1 T2 and barometer
    Arrange(before);
    std::map<Q, QRect> places;
    for (Q q : kAllQuantities) places[q] = Window().RowWidget(q)->geometry();

    Arrange(ArrangementCase{"Borea humidity alone", true, Probes({"borea", "rh"}), {}});
    for (Q q : kAllQuantities) EXPECT_EQ(Window().RowWidget(q)->geometry(), places[q]) << IndexOf(q);
    EXPECT_TRUE(Shown(Window(), Q::Humidity));
    EXPECT_FALSE(Shown(Window(), Q::Temp1));
}

TEST_F(MainWindowArrangement, AResizeLaysTheRowsOutAgain) {
    Arrange(kArrangements[3]);
    Window().resize(620, 330);
    ASSERT_TRUE(WaitUntil([&] { return Client().width() == 620; }));
    ExpectPlaces(kArrangements[3], Expected());
    EXPECT_EQ(Window().Placement().m_windowRect.Width(), 620) << "a restored size is remembered";
}

TEST_F(MainWindowArrangement, AMaximisedWindowArrangesForTheMaximisedSize) {
    Arrange(kArrangements[1]);
    const QSize restored = Client();
    const Rect restoredRect = Window().Placement().m_windowRect;

    Window().showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return Window().isMaximized() && Client() != restored; }));
    ExpectPlaces(kArrangements[1], Expected());

    // A change of probes while maximised: the rows follow the maximised size.
    for (const ArrangementCase& c : {kArrangements[2], kArrangements[7], kArrangements[4]}) {
        SCOPED_TRACE(c.name);
        Arrange(c);
        ASSERT_NE(Client(), restored);
        ExpectPlaces(c, Expected());
    }
    EXPECT_EQ(Window().Placement().m_windowRect, restoredRect) << "maximising keeps the rectangle to return to";

    Window().showNormal();
    ASSERT_TRUE(WaitUntil([&] { return !Window().isMaximized() && Client() == restored; }));
    ExpectPlaces(kArrangements[4], Expected());
}

// ---- keyboard and always on top ----

TEST(MainWindowKeys, EnterAndEscapeCloseNothing) {
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    CKoralDlg& window = rig.Start();
    QSignalSpy finished(&window, &QDialog::finished);
    for (QWidget* target : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.RowWidget(Q::Temp1)),
                            static_cast<QWidget*>(window.findChildren<QLineEdit*>().at(0))}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
        }
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(window.result(), 0);
}

TEST(MainWindowKeys, AlwaysOnTopTogglesTheCheckMark) {
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    CKoralDlg& window = rig.Start();
    QAction* onTop = window.Action(ID_ALWAYS_ON_TOP);
    ASSERT_NE(onTop, nullptr);
    EXPECT_TRUE(onTop->isCheckable());
    EXPECT_FALSE(onTop->isChecked());
    EXPECT_FALSE(window.TopMost());

    const QRect placed = window.geometry();
    ASSERT_NE(window.windowHandle(), nullptr);

    onTop->trigger();
    QCoreApplication::processEvents();  // the command runs after the menu's handling
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(window.TopMost());
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible()) << "changing the flag must not hide the window (it would end its modal loop)";
    EXPECT_EQ(window.geometry(), placed);

    onTop->trigger();
    QCoreApplication::processEvents();  // the command runs after the menu's handling
    EXPECT_FALSE(onTop->isChecked());
    EXPECT_FALSE(window.TopMost());
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.geometry(), placed);

    onTop->trigger();
    QCoreApplication::processEvents();  // the command runs after the menu's handling
    window.Finish();
    EXPECT_TRUE(rig.settings.m_topMost);
}

TEST(MainWindowKeys, TheSavedOnTopStateIsAppliedAtStartUp) {
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    rig.settings.m_topMost = true;
    CKoralDlg& window = rig.Start();
    EXPECT_TRUE(window.TopMost());
    EXPECT_TRUE(window.Action(ID_ALWAYS_ON_TOP)->isChecked());
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // The window appears where it was saved, not shifted by its frame.
    EXPECT_EQ(window.geometry(), QRect(50, 40, 600, 400));
    window.Finish();
    EXPECT_EQ(rig.settings.m_windowRect, (Rect{50, 40, 650, 440}));
}

}  // namespace
}  // namespace koral::test
