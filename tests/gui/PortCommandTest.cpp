// The port dialog with fixed lists, the please-wait dialog and its worker,
// and the main window's port command over in-process ports.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "GuiHarness.h"
#include "common/PortsDir.h"
#include "link/SerialPort.h"
#include "link/ui/ComDlg.h"
#include "link/ui/WaitComDlg.h"
#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

const PortLists kLists{
    {"COM3 (USB Serial Port)", "COM10", "   COM7 (USB Serial Port)", "COMX"},
    {"FT123", "FT456"},
};

struct Enabling {
    bool serialCheck, comList, usbList;
};

class PortDialog : public testing::Test {
protected:
    void Open(int kind, int number, const std::string& serial, PortLists lists = kLists) {
        dialog = std::make_unique<CComDlg>([this, lists](QWidget*) {
            ++searches;
            return lists;
        });
        QObject::connect(dialog.get(), &CComDlg::nothingChosen, [this] { ++nothingChosen; });
        dialog->SetPort(kind, number, serial);
        const int before = searches;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The search starts once the dialog is on screen.
        ASSERT_TRUE(WaitUntil([&] { return searches > before; }));
    }
    Enabling Enabled() const {
        return {dialog->SerialCheck()->isEnabled(), dialog->ComList()->isEnabled(), dialog->UsbList()->isEnabled()};
    }
    void PressOk() { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

    std::unique_ptr<CComDlg> dialog;
    int searches = 0;
    int nothingChosen = 0;
};

struct PresetCase {
    const char* name;
    int kind;
    int number;
    std::string serial;
    bool comChecked, usbChecked, serialTicked;
    int comIndex, usbIndex;
    std::string currentLine;
    Enabling enabled;
};

const PresetCase kPresets[] = {
    {"COM3 in use", 0, 3, "", true, false, false, 0, -1, "Aktualnie używany port: COM3", {false, true, false}},
    {"COM10 in use", 0, 10, "", true, false, false, 1, -1, "Aktualnie używany port: COM10", {false, true, false}},
    {"COM1 in use, only COM10 there",
     0,
     1,
     "",
     true,
     false,
     false,
     -1,
     -1,
     "Aktualnie używany port: COM1",
     {false, true, false}},
    {"first start", 0, 0, "", true, false, false, -1, -1, "", {false, true, false}},
    {"USB bound to FT456",
     1,
     0,
     "FT456",
     false,
     true,
     true,
     -1,
     1,
     "Aktualnie używany port USB: FT456",
     {true, false, true}},
    {"USB, any panel",
     1,
     0,
     "",
     false,
     true,
     false,
     -1,
     -1,
     "Aktualnie używany port USB (dowolny pasujący)",
     {true, false, false}},
    {"USB bound to a panel not found",
     1,
     0,
     "FT999",
     false,
     true,
     true,
     -1,
     -1,
     "Aktualnie używany port USB: FT999",
     {true, false, true}},
    {"no port", -1, 0, "", false, false, false, -1, -1, "Aktualnie żaden port nie jest używany", {false, false, false}},
};

TEST_F(PortDialog, PreselectionAndEnablingFollowThePortInUse) {
    for (const PresetCase& c : kPresets) {
        SCOPED_TRACE(c.name);
        Open(c.kind, c.number, c.serial);
        EXPECT_EQ(searches, 1) << "the lists are searched once when the dialog opens";
        searches = 0;
        EXPECT_EQ(dialog->ComRadio()->isChecked(), c.comChecked);
        EXPECT_EQ(dialog->UsbRadio()->isChecked(), c.usbChecked);
        EXPECT_EQ(dialog->SerialCheck()->isChecked(), c.serialTicked);
        EXPECT_EQ(dialog->ComList()->count(), 4);
        EXPECT_EQ(dialog->UsbList()->count(), 2);
        EXPECT_EQ(dialog->ComList()->currentIndex(), c.comIndex);
        EXPECT_EQ(dialog->UsbList()->currentIndex(), c.usbIndex);
        EXPECT_EQ(dialog->CurrentPortLabel()->text().toStdString(), c.currentLine);
        const Enabling e = Enabled();
        EXPECT_EQ(e.serialCheck, c.enabled.serialCheck);
        EXPECT_EQ(e.comList, c.enabled.comList);
        EXPECT_EQ(e.usbList, c.enabled.usbList);
    }
}

// The English interface says in English that no port is in use.
TEST_F(PortDialog, TheNoPortLineIsInTheInterfacesLanguage) {
    SetUiLanguage(UiLanguage::English);
    Open(kPortKindNone, 0, "");
    EXPECT_EQ(dialog->CurrentPortLabel()->text(), "No port is in use");
    SetUiLanguage(UiLanguage::Polish);
}

TEST_F(PortDialog, OpensLaidOutWithEveryListEntryWhole) {
    const PortLists lists{{"COM1", "COM33 (FT232R USB UART)", "COM65 (Very Long Adapter Description Name)"},
                          {"FT123", "FTWIDEWIDEWIDE1234"}};
    Open(0, 1, "", lists);
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
    EXPECT_GE(dialog->width(), dialog->sizeHint().width());
    EXPECT_GE(dialog->height(), dialog->sizeHint().height());
    for (QComboBox* list : {dialog->ComList(), dialog->UsbList()}) {
        const QFontMetrics metrics(list->font());
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = true;
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), field.width())
                << list->itemText(i).toStdString() << " in a text field " << field.width() << " px wide";
        }
    }
}

TEST_F(PortDialog, ClicksChangeTheEnabling) {
    Open(-1, 0, "");
    dialog->UsbRadio()->click();
    EXPECT_TRUE(dialog->UsbRadio()->isChecked());
    Enabling e = Enabled();
    EXPECT_TRUE(e.serialCheck);
    EXPECT_FALSE(e.comList);
    EXPECT_FALSE(e.usbList) << "the serial list waits for the check box";

    dialog->SerialCheck()->click();
    e = Enabled();
    EXPECT_TRUE(e.usbList);

    dialog->ComRadio()->click();
    EXPECT_FALSE(dialog->UsbRadio()->isChecked()) << "the radio buttons exclude each other";
    e = Enabled();
    EXPECT_FALSE(e.serialCheck);
    EXPECT_TRUE(e.comList);
    EXPECT_FALSE(e.usbList);
}

TEST_F(PortDialog, OkReadsTheComNumberFromTheEntry) {
    Open(0, 3, "");
    dialog->ComList()->setCurrentIndex(2);  // "   COM7 (USB Serial Port)"
    PressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Choice(), (PortChoice{kPortKindCom, 7, ""}));
    EXPECT_EQ(nothingChosen, 0);
}

TEST_F(PortDialog, OkWithUsbTakesTheSerialNumberOnlyWhenTicked) {
    struct Case {
        bool tick;
        int usbIndex;
        std::string serial;
    };
    for (const Case& c : {Case{true, 1, "FT456"}, Case{true, -1, ""}, Case{false, 0, ""}}) {
        SCOPED_TRACE(c.serial + (c.tick ? " ticked" : " not ticked"));
        Open(0, 3, "");
        dialog->UsbRadio()->click();
        if (c.tick) dialog->SerialCheck()->click();
        dialog->UsbList()->setCurrentIndex(c.usbIndex);
        PressOk();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Choice(), (PortChoice{kPortKindUsb, 0, c.serial}));
    }
}

TEST_F(PortDialog, NothingChosenKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        int kind;
        int comIndex;  // -2: leave the selection alone
        PortLists lists;
    };
    const Case cases[] = {
        {"no radio button", -1, -2, kLists},
        {"COM without an entry", 0, -1, kLists},
        {"COM with an entry that has no number", 0, 3, kLists},
        {"COM and no ports at all", 0, -2, PortLists{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nothingChosen = 0;
        Open(c.kind, 0, "", c.lists);
        if (c.comIndex != -2) dialog->ComList()->setCurrentIndex(c.comIndex);
        PressOk();
        EXPECT_EQ(nothingChosen, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(PortDialog, RefreshSearchesAgainAndKeepsTheRadioButtons) {
    Open(0, 3, "");
    dialog->UsbRadio()->click();
    dialog->findChild<QPushButton*>(QStringLiteral("1158"))->click();
    EXPECT_EQ(searches, 2);
    EXPECT_TRUE(dialog->UsbRadio()->isChecked());
    EXPECT_FALSE(dialog->ComRadio()->isChecked());
    EXPECT_EQ(dialog->ComList()->currentIndex(), 0) << "the selection is rebuilt from the preset";
    EXPECT_EQ(dialog->CurrentPortLabel()->text(), "Aktualnie używany port: COM3");
}

// ---- the please-wait dialog ----

TEST(WaitDialog, RunsTheSearchOnItsWorkerAndHandsTheListsOverAfterItEnded) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id workerThread;
    CWaitComDlg wait([&](const std::atomic<bool>&) {
        workerThread = std::this_thread::get_id();
        released.wait();
        return kLists;
    });
    bool sawItOpen = false;
    WhenModal<CWaitComDlg>([&](CWaitComDlg& dialog) {
        sawItOpen = dialog.isVisible();
        release.set_value();
    });
    EXPECT_EQ(wait.exec(), QDialog::Accepted);
    EXPECT_TRUE(sawItOpen);
    EXPECT_NE(workerThread, std::this_thread::get_id());
    EXPECT_EQ(wait.Lists().com, kLists.com);
    EXPECT_EQ(wait.Lists().usb, kLists.usb);
}

// "Anuluj", Esc or the close box stop the search: the worker sees the stop
// flag and ends early; the dialog ends only once the worker has, and hands
// over what was found until then.
TEST(WaitDialog, CancellingStopsTheSearch) {
    enum class Way { Button, Escape, Close };
    for (const Way way : {Way::Button, Way::Escape, Way::Close}) {
        SCOPED_TRACE(static_cast<int>(way));
        std::atomic<bool> sawStop{false};
        CWaitComDlg wait([&](const std::atomic<bool>& stop) {
            PortLists found;
            found.com.push_back("COM1");
            // A search that would run for a minute unless stopped.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stop && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sawStop = stop.load();
            if (!stop) found.com.push_back("COM2");
            return found;
        });
        WhenModal<CWaitComDlg>([&](CWaitComDlg& dialog) {
            if (way == Way::Button) dialog.findChild<QPushButton*>(QStringLiteral("1028"))->click();
            if (way == Way::Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
            if (way == Way::Close) dialog.close();
        });
        wait.exec();
        EXPECT_TRUE(sawStop);
        EXPECT_TRUE(wait.SearchCancelled());
        EXPECT_EQ(wait.Lists().com, (std::vector<std::string>{"COM1"}));
    }
}

TEST(WaitDialog, TheSystemSearchStopsBeforeItsNextPort) {
    const std::atomic<bool> stopped{true};
    const PortLists lists = CWaitComDlg::SearchSystem(stopped);
    EXPECT_TRUE(lists.com.empty());
    EXPECT_TRUE(lists.usb.empty()) << "the USB listing is skipped too";
}

TEST(WaitDialog, ThePortDialogFillsItsListsFromTheWaitDialog) {
    CComDlg dialog([](QWidget* owner) {
        CWaitComDlg wait([](const std::atomic<bool>&) { return kLists; }, owner);
        wait.exec();
        return wait.Lists();
    });
    dialog.SetPort(kPortKindCom, 10, "");
    dialog.show();
    // The search starts once the dialog is on screen.
    ASSERT_TRUE(WaitUntil([&] { return dialog.ComList()->count() > 0; }));
    EXPECT_EQ(dialog.ComList()->count(), 4);
    EXPECT_EQ(dialog.UsbList()->count(), 2);
    EXPECT_EQ(dialog.ComList()->currentText(), "COM10");
}

// ---- the port command of the main window ----

TEST(PortCommand, TheSameChoiceReopensNothing) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    CCommPort* port = window.Port();
    ASSERT_NE(port, nullptr);
    rig.portAnswers = {PortChoice{kPortKindCom, 5, ""}, PortChoice{kPortKindCom, 0, ""}, std::nullopt};
    for (int i = 0; i < 3; ++i) window.OnCommand(ID_SERIAL_PORT);

    ASSERT_EQ(rig.portPresets.size(), 3u);
    EXPECT_EQ(rig.portPresets[0], (PortChoice{kPortKindCom, 5, ""})) << "the dialog starts at the port in use";
    EXPECT_EQ(rig.portsMade.size(), 1u);
    EXPECT_EQ(window.Port(), port);
}

TEST(PortCommand, AnotherComPortReplacesThePortAndTheLinkStartsAgain) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());

    rig.portAnswers = {PortChoice{kPortKindCom, 8, ""}};
    window.OnCommand(ID_SERIAL_PORT);
    EXPECT_EQ(rig.portsMade, (std::vector<int>{kPortKindCom, kPortKindCom}));
    ASSERT_NE(window.Port(), nullptr);
    EXPECT_EQ(window.Port()->m_portNumber, 8);
    EXPECT_FALSE(window.Display().LinkUp()) << "a new port starts from the not-connected state";
    EXPECT_EQ(rig.Status(), "Brak komunikacji z panelem. ");
    EXPECT_FALSE(rig.timers.IsRunning(1067));

    // The request that was outstanding went to the old port: the new one
    // hears the first request at once, not after the response time-out.
    ASSERT_TRUE(rig.WaitForLinkUp()) << "the new port talks to the panel";
    window.Finish();
    EXPECT_EQ(rig.settings.m_portNumber, 8);
}

TEST(PortCommand, AComPortThatFailsToOpenGivesMessage105AndTheDialogAgain) {
    WindowRig rig;
    rig.failingComNumbers = {9};
    CKoralDlg& window = rig.Start();
    rig.portAnswers = {PortChoice{kPortKindCom, 9, ""}, std::nullopt};
    window.OnCommand(ID_SERIAL_PORT);

    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "Nie można otworzyć portu COM9");
    EXPECT_EQ(rig.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
    ASSERT_EQ(rig.portPresets.size(), 2u) << "the dialog comes again";
    EXPECT_EQ(rig.portPresets[1].kind, kPortKindNone) << "no port is in use any more";
    EXPECT_EQ(window.Port(), nullptr);
    window.Finish();
    EXPECT_EQ(rig.settings.m_portKind, kPortKindCom);
    EXPECT_EQ(rig.settings.m_portNumber, 0) << "a port that failed is saved as none";
}

TEST(PortCommand, UsbWithTheSameSerialSettingReopensNothing) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    rig.portAnswers = {PortChoice{kPortKindUsb, 0, "FT456"}, PortChoice{kPortKindUsb, 0, "FT456"},
                       PortChoice{kPortKindUsb, 0, ""}};
    window.OnCommand(ID_SERIAL_PORT);
    EXPECT_EQ(rig.portsMade, (std::vector<int>{kPortKindCom, kPortKindUsb}));
    ASSERT_NE(window.Port(), nullptr);
    EXPECT_EQ(window.Port()->m_kind, kPortKindUsb);
    EXPECT_EQ(window.Port()->m_serialNumber, "FT456");
    ASSERT_TRUE(rig.WaitForLinkUp()) << "the first request reaches the new port at once";

    window.OnCommand(ID_SERIAL_PORT);
    EXPECT_EQ(rig.portPresets.back(), (PortChoice{kPortKindUsb, 0, "FT456"}));
    EXPECT_EQ(rig.portsMade.size(), 2u);

    window.OnCommand(ID_SERIAL_PORT);  // any matching panel instead of FT456
    EXPECT_EQ(rig.portsMade.size(), 3u);
    window.Finish();
    EXPECT_EQ(rig.settings.m_portKind, kPortKindUsb);
    EXPECT_EQ(rig.settings.m_portSerial, "");
}

TEST(PortCommand, AtFirstStartTheDialogWaitsForTheWindowToBeOnScreen) {
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    rig.portAnswers = {PortChoice{kPortKindCom, 4, ""}};
    CKoralDlg& window = rig.Start(false);
    EXPECT_TRUE(rig.portsMade.empty());
    EXPECT_TRUE(rig.timers.IsRunning(kPortRetryTimerId));
    rig.timers.Advance(kPortRetryPeriodMs);
    EXPECT_TRUE(rig.portPresets.empty()) << "not while the window is hidden";
    EXPECT_TRUE(rig.timers.IsRunning(kPortRetryTimerId));

    rig.Show();
    EXPECT_TRUE(rig.portPresets.empty());
    rig.timers.Advance(kPortRetryPeriodMs);
    ASSERT_EQ(rig.portPresets.size(), 1u);
    // Its current-port line then is empty and "COM" is checked.
    EXPECT_EQ(rig.portPresets[0].kind, kPortKindCom) << "a first start offers a COM port";
    EXPECT_EQ(rig.portPresets[0].number, 0);
    EXPECT_FALSE(rig.timers.IsRunning(kPortRetryTimerId));
    ASSERT_NE(window.Port(), nullptr);
    EXPECT_EQ(window.Port()->m_portNumber, 4);
    // The first request went out before there was a port: the port that has
    // just been opened hears it again at once, without the response time-out.
    ASSERT_TRUE(rig.WaitForLinkUp());
    EXPECT_EQ(rig.timers.Now(), 2 * kPortRetryPeriodMs) << "no virtual time has passed";
}

// The panel falls silent until the link is declared lost; choosing the same
// port again then opens it anew at once, and polling resumes.
TEST(PortCommand, TheSameChoiceWhileTheLinkIsLostOpensThePortAnewAtOnce) {
    WindowRig rig;
    CKoralDlg& window = rig.Start();
    ASSERT_TRUE(rig.WaitForLinkUp());
    rig.PanelPort()->WithPanel([](sim::CVirtualPanel& p) { p.Faults().unplugged = true; });
    rig.timers.Advance(4 * 6000);
    ASSERT_FALSE(window.Display().LinkUp());
    // The panel is back, but nothing is sent to it before a time-out.
    rig.PanelPort()->WithPanel([](sim::CVirtualPanel& p) { p.Faults().unplugged = false; });

    rig.portAnswers = {PortChoice{kPortKindCom, 5, ""}};
    window.OnCommand(ID_SERIAL_PORT);
    EXPECT_EQ(rig.portsMade, (std::vector<int>{kPortKindCom, kPortKindCom}));
    ASSERT_NE(window.Port(), nullptr);
    EXPECT_EQ(window.Port()->m_portNumber, 5);
    ASSERT_TRUE(rig.WaitForLinkUp()) << "polling resumes without waiting for a time-out";
}

TEST(PortCommand, ARememberedComPortThatFailsIsReportedBeforeTheWindowAppears) {
    WindowRig rig;
    rig.failingComNumbers = {5};
    CKoralDlg& window = rig.Start(false);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "Nie można otworzyć portu COM5");
    EXPECT_EQ(window.Port(), nullptr);
    EXPECT_TRUE(rig.portPresets.empty());

    rig.Show();
    rig.timers.Advance(kPortRetryPeriodMs);
    EXPECT_EQ(rig.portPresets.size(), 1u) << "then the port dialog, once the window is on screen";
}

// The effective user is "nobody" while the object lives when the tests run
// as root, who may open any device; an ordinary user stays who they are.
class OrdinaryUser {
public:
    OrdinaryUser() {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0) m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~OrdinaryUser() {
        if (m_switched && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool m_switched = false;
};

TEST(PortCommand, ADeviceTheUserMayNotOpenSaysWhatToDo) {
    // COM7 is a device node nobody but its owner may open (a plain file
    // stands in for it); COM8 names a device that is not there.
    CPortsDir ports;
    TempFolder devices;
    const std::string node = devices.File("ttyUSB0");
    WriteFile(node, "");
    ::chmod(node.c_str(), 0);
    ::chmod(devices.Path().c_str(), 0755);
    ::chmod(ports.Path().c_str(), 0755);
    ASSERT_TRUE(ports.Bind(7, node));
    ASSERT_TRUE(ports.Bind(8, devices.File("ttyUSB1")));

    for (const UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
        WindowRig rig;
        SetUiLanguage(language);
        rig.makeComPort = [] { return std::make_unique<CSerialPort>(); };
        rig.settings.m_portNumber = 7;
        {
            const OrdinaryUser user;
            rig.Start(false);
        }
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_EQ(rig.messages.shown[0].text, TrArg(IDS_CANNOT_OPEN_PORT, 7) + "\n\n" + Tr(IDS_PORT_PERMISSION_DENIED));
        EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(rig.window->Port(), nullptr);

        // A missing device keeps the plain message: joining a group would not help.
        rig.Show();
        rig.portAnswers = {PortChoice{kPortKindCom, 8, ""}, std::nullopt};
        {
            const OrdinaryUser user;
            rig.window->OnCommand(ID_SERIAL_PORT);
        }
        ASSERT_EQ(rig.messages.shown.size(), 2u);
        EXPECT_EQ(rig.messages.shown[1].text, TrArg(IDS_CANNOT_OPEN_PORT, 8));
    }
    SetUiLanguage(UiLanguage::Polish);
}

}  // namespace
}  // namespace koral::test
