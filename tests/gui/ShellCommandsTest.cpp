// The commands that do not touch the panel: the start-up promotion and its
// interplay with the port dialog, the additional setting, the help (also by
// F1) in both languages, the chart program, the about box and the link
// control against small scripts standing in for the desktop's opener.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEnterEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "GuiHarness.h"
#include "app/IniEx.h"
#include "app/ProgramInfo.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/ChildWatcher.h"
#include "app/ui/DialogAdv.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/HyperLink.h"
#include "app/ui/KoralApp.h"
#include "app/ui/SettingsDlg.h"
#include "app/ui/ShellCommands.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

// In the Polish interface of these tests a link that does not open says so in Polish.
constexpr const char* kUnableToOpen = "Nie można otworzyć odnośnika:\n\n";

// The pointer leaves the link (the offscreen pointer may rest on it).
void MouseAway(QWidget& widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

// PATH switched to one folder for the life of the object.
class PathSwitch {
public:
    explicit PathSwitch(const std::string& folder) {
        if (const char* old = std::getenv("PATH")) m_old = old;
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~PathSwitch() { ::setenv("PATH", m_old.c_str(), 1); }
    PathSwitch(const PathSwitch&) = delete;
    PathSwitch& operator=(const PathSwitch&) = delete;

private:
    std::string m_old;
};

// Every promotion window that opens is counted and closed.
class PromotionCloser {
public:
    PromotionCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<CDialogAdv*>(QApplication::activeModalWidget())) {
                if (dialog != m_last) ++shown;
                m_last = dialog;
                if (onShown) onShown(*dialog);
                dialog->reject();
            }
        });
        m_timer.start(1);
    }
    int shown = 0;
    std::function<void(CDialogAdv&)> onShown;

private:
    QTimer m_timer;
    QPointer<CDialogAdv> m_last;
};

bool AllChildrenReaped() {
    return WaitUntil([] { return CChildWatcher::Instance().Pending() == 0; });
}

// ---- the promotion at start-up ----

TEST(StartupPromotion, ItComesBeforeThePortDialogWhichWaitsUntilItCloses) {
    // The start-up promotion is enabled and no port has been stored yet, so both the port dialog
    // and the promotion are pending when the window starts.
    WindowRig rig;
    rig.settings.m_portNumber = 0;  // the first start: no port chosen yet
    rig.settings.m_showPromotion = 1;
    CKoralDlg& window = rig.Start();
    // Timer 1069 is the one the port dialog waits on, and 1070 is the start-up promotion's timer;
    // both must be armed before any virtual time passes.
    EXPECT_TRUE(rig.timers.IsRunning(1069)) << "the port dialog waits for the window";
    EXPECT_TRUE(rig.timers.IsRunning(1070));

    bool sawPromotion = false;
    // The callback runs inside the promotion's modal loop, so virtual time advanced here shows
    // what the port retry does while the promotion is still open.
    WhenModal<CDialogAdv>([&](CDialogAdv& dialog) {
        sawPromotion = true;
        EXPECT_TRUE(window.ShellCommands().PromotionShowing());
        // Timer 1070 stops as soon as the promotion opens, so the promotion cannot open a second
        // time while the first is still showing.
        EXPECT_FALSE(rig.timers.IsRunning(1070)) << "shown once";
        rig.timers.Advance(2000);  // the port retry timer fires four times meanwhile
        EXPECT_TRUE(rig.portPresets.empty()) << "no port dialog over the promotion";
        EXPECT_TRUE(rig.timers.IsRunning(1069)) << "the retry keeps running";
        dialog.accept();
    });
    // Advancing 100 ms fires the promotion timer, and the callback above closes the dialog before
    // Advance returns, so everything after this line runs with the promotion already closed.
    rig.timers.Advance(100);
    ASSERT_TRUE(sawPromotion);
    EXPECT_FALSE(window.ShellCommands().PromotionShowing());
    EXPECT_TRUE(rig.portPresets.empty());

    // The 2500 ms span covers at least one more port retry tick, so the port dialog opens and its
    // retry timer stops.
    rig.timers.Advance(2500);
    EXPECT_EQ(rig.portPresets.size(), 1u) << "the port dialog follows the promotion";
    EXPECT_FALSE(rig.timers.IsRunning(1069));
}

// With the setting off, only the start-up path is skipped; ID_VELMO opens the same dialog without
// holding the port dialog back.
TEST(StartupPromotion, OffItNeverStartsAndTheCommandStillOpensIt) {
    WindowRig rig;
    rig.settings.m_showPromotion = 0;
    CKoralDlg& window = rig.Start();
    EXPECT_FALSE(rig.timers.IsRunning(1070));

    int opened = 0;
    WhenModal<CDialogAdv>([&](CDialogAdv& dialog) {
        ++opened;
        EXPECT_FALSE(window.ShellCommands().PromotionShowing()) << "only the start-up one holds the port dialog";
        dialog.accept();
    });
    window.OnCommand(ID_VELMO);
    EXPECT_EQ(opened, 1);
}

// The whole program twice on a virtual clock: the box ticked in the first
// run keeps the promotion away in the second.
class ProgramTwice : public testing::Test {
protected:
    // A fresh program runs in the temp folder with scripted messages and a new virtual clock. The
    // port dialog is replaced by a counter that returns no choice and records whether a CDialogAdv
    // was modal when it was asked. After the test body runs, onShown accepts the main window so
    // that app.Run returns.
    int Run(std::function<void(CKoralDlg&)> whileShown) {
        KoralAppOptions options;
        options.programDir = dir.Path().string();
        options.services.messages = &messages;
        // A fresh clock for each run, as a fresh program has.
        timers = std::make_unique<CVirtualTimers>();
        // The program gets a raw pointer to the clock, so the unique_ptr must outlive the run; the
        // next Run replaces it only after this run has returned.
        options.services.timers = timers.get();
        options.services.runPortDialog = [this](QWidget*, const PortChoice&) -> std::optional<PortChoice> {
            ++portDialogs;
            portDialogOverPromotion = qobject_cast<CDialogAdv*>(QApplication::activeModalWidget()) != nullptr;
            return std::nullopt;
        };
        options.onShown = [whileShown = std::move(whileShown)](CKoralDlg& window) {
            whileShown(window);
            window.accept();
        };
        // The name is a writable array because argv elements are char*, and string literals cannot
        // be passed as char*.
        char name[] = "koral";
        char* argv[] = {name, nullptr};
        return app.Run(1, argv, std::move(options));
    }
    // The config file is reread from disk, so only what the program actually wrote is seen. The
    // markers "<no file>" and "<missing>" keep a failed read apart from any real stored value.
    std::string Stored(const std::string& key) {
        CIniEx ini;
        if (!ini.Open(dir.File("koralcfg.ini"), false, false, true)) return "<no file>";
        return ini.GetValue("GENERAL", key, "<missing>");
    }

    TempFolder dir;
    CKoralApp app;
    CScriptedMessageService messages;
    std::unique_ptr<CVirtualTimers> timers;
    int portDialogs = 0;
    bool portDialogOverPromotion = false;
};

TEST_F(ProgramTwice, TickingDoNotShowKeepsThePromotionAwayAtTheNextStart) {
    // PORT_NR=0 makes this a first start, and the file has no SHOW_ADV key; the first run shows
    // that a missing key still lets the promotion open.
    WriteFile(dir.File("koralcfg.ini"), "[GENERAL]\r\nLANGUAGE=pl\r\nPORT_TYPE=0\r\nPORT_NR=0\r\n");
    {
        // The closer lives in a block so its timer stops before the second run, which gets its own
        // closer with a count of zero.
        PromotionCloser promotions;
        ASSERT_EQ(Run([&](CKoralDlg& window) {
                      // 100 ms fires the promotion, which the closer rejects from inside its modal
                      // loop. A further 500 ms reaches the port retry, 600 ms in all, the same
                      // span the second run advances.
                      timers->Advance(100);
                      EXPECT_EQ(promotions.shown, 1) << "a first start shows the promotion";
                      timers->Advance(500);
                      EXPECT_EQ(portDialogs, 1) << "then the port dialog";
                      WhenModal<CSettingsDlg>([](CSettingsDlg& dialog) {
                          EXPECT_FALSE(dialog.Box()->isChecked());
                          dialog.Box()->setChecked(true);
                          dialog.accept();
                      });
                      window.OnCommand(ID_ADDITIONAL_SETTINGS);
                  }),
                  0);
        // The port dialog must never have been asked for while the promotion was modal, which the
        // start-up ordering guarantees.
        EXPECT_FALSE(portDialogOverPromotion);
    }
    // Ticking the box and pressing OK is stored as SHOW_ADV=0 by the time the program exits.
    EXPECT_EQ(Stored("SHOW_ADV"), "0");

    PromotionCloser promotions;
    portDialogs = 0;
    ASSERT_EQ(Run([&](CKoralDlg& window) {
                  // Because the stored SHOW_ADV is 0, the promotion timer is never armed, while
                  // the port dialog still appears at its usual time.
                  EXPECT_FALSE(timers->IsRunning(1070));
                  timers->Advance(600);
                  EXPECT_EQ(portDialogs, 1);
                  EXPECT_EQ(promotions.shown, 0) << "no promotion at this start";
                  window.OnCommand(ID_VELMO);
                  EXPECT_EQ(promotions.shown, 1) << "the command still opens it";
                  // The box starts ticked because it reflects the stored 0. Unticking it and then
                  // cancelling must leave the file as it was.
                  WhenModal<CSettingsDlg>([](CSettingsDlg& dialog) {
                      EXPECT_TRUE(dialog.Box()->isChecked()) << "the stored choice";
                      dialog.Box()->setChecked(false);
                      dialog.reject();
                  });
                  window.OnCommand(ID_ADDITIONAL_SETTINGS);
              }),
              0);
    EXPECT_EQ(Stored("SHOW_ADV"), "0") << "cancel changes nothing";
}

// The main window is accepted from inside the promotion's modal loop, and the program must still
// end with exit code 0.
TEST_F(ProgramTwice, ClosingTheProgramUnderTheStartupPromotionEndsIt) {
    WriteFile(dir.File("koralcfg.ini"), "[GENERAL]\r\nLANGUAGE=pl\r\nPORT_TYPE=0\r\nPORT_NR=0\r\n");
    bool closedUnder = false;
    ASSERT_EQ(Run([&](CKoralDlg& window) {
                  WhenModal<CDialogAdv>([&](CDialogAdv&) {
                      closedUnder = true;
                      window.accept();
                  });
                  timers->Advance(100);
              }),
              0);
    EXPECT_TRUE(closedUnder);
    // The file had no SHOW_ADV key, yet after exit it holds 1, because the unanswered promotion
    // does not count as "do not show".
    EXPECT_EQ(Stored("SHOW_ADV"), "1");
}

// Each case gives the setting before, the box state chosen, OK or Cancel, and the expected setting
// after. The box is ticked exactly when the setting is 0. On OK, after = tick ? 0 : 1, so
// {1,true,true} gives 0; on Cancel the old value stays, so {1,true,false} keeps 1.
TEST(AdditionalSettings, TheBoxStandsForDoNotShow) {
    struct Case {
        int before;
        bool tick;
        bool ok;
        int after;
    };
    const Case cases[] = {
        {1, false, true, 1}, {1, true, true, 0},  {0, true, true, 0},
        {0, false, true, 1}, {1, true, false, 1}, {0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.tick) + " " + std::to_string(c.ok));
        WindowRig rig;
        rig.settings.m_showPromotion = c.before;
        CKoralDlg& window = rig.Start(false);
        WhenModal<CSettingsDlg>([&c](CSettingsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Ustawienia dodatkowe");
            EXPECT_EQ(dialog.Box()->text(), "Nie pokazuj informacji o oprogramowaniu Velmo przy starcie");
            EXPECT_EQ(dialog.Box()->isChecked(), c.before == 0);
            dialog.Box()->setChecked(c.tick);
            c.ok ? dialog.accept() : dialog.reject();
        });
        window.OnCommand(ID_ADDITIONAL_SETTINGS);
        EXPECT_EQ(rig.settings.m_showPromotion, c.after);
    }
}

// ---- the promotion window ----

TEST(PromotionWindow, TheMouseCannotSelectTheTextButItScrolls) {
    CDialogAdv dialog(nullptr);
    // The minimum size is cleared first so that the fixed 80-pixel height can take effect and the
    // text overflows, giving the scroll bar a range to test.
    dialog.Text()->setMinimumSize(0, 0);
    dialog.Text()->setFixedHeight(80);  // shorter than the text
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Metrona - promocja Velmo");
    EXPECT_EQ(dialog.Link()->text(), "Kliknij, aby uzyskać więcej informacji w internecie");
    EXPECT_EQ(dialog.Link()->Target().toStdString(), kVelmoPage);
    QTextBrowser* text = dialog.Text();
    EXPECT_TRUE(text->toPlainText().contains("Velmo"));

    QWidget* viewport = text->viewport();
    // A drag and then a double click are the usual ways to select text; neither may leave a
    // selection or move focus into the text.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(viewport, QPoint(200, 60));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 60));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(text->textCursor().hasSelection());
    EXPECT_FALSE(text->hasFocus());

    ASSERT_GT(text->verticalScrollBar()->maximum(), 0) << "the text is longer than the window";
    // An angle delta of -120 is one wheel notch towards the user, which scrolls down; the pixel
    // delta is left empty so only the notch counts.
    QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(text->verticalScrollBar()->value(), 0);
}

TEST(PromotionWindow, TheEnglishInterfaceShowsTheEnglishText) {
    // The language is switched before the dialog is built because its texts are fixed at
    // construction. The inner block destroys the dialog before Polish is restored for the tests
    // that follow.
    SetUiLanguage(UiLanguage::English);
    {
        CDialogAdv dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Metrona - Velmo promotion");
        EXPECT_TRUE(dialog.Text()->toPlainText().startsWith("Velmo – every measurement"))
            << dialog.Text()->toPlainText().toStdString();
        EXPECT_EQ(dialog.Link()->text(), "Click for more information on the internet");
    }
    SetUiLanguage(UiLanguage::Polish);
}

// ---- the about box ----

TEST(AboutBox, VersionLineAndLinksInBothLanguages) {
    for (UiLanguage language : {UiLanguage::Polish, UiLanguage::English}) {
        // The second SetUiLanguage call is the one that matters; it must come after the rig is
        // constructed, because the rig resets the language to Polish.
        SetUiLanguage(language);
        WindowRig rig;
        SetUiLanguage(language);  // the rig starts in Polish
        // The settings file path is set on the rig so the about box can show it after its
        // language-dependent prefix.
        rig.settingsFile = "/home/lab/.config/koral/koralcfg.ini";
        CKoralDlg& window = rig.Start(false);
        bool seen = false;
        WhenModal<CAboutDlg>([&](CAboutDlg& dialog) {
            seen = true;
            const bool english = language == UiLanguage::English;
            EXPECT_EQ(dialog.windowTitle(), english ? "About" : "O programie");
            EXPECT_EQ(dialog.VersionLine()->text(), english ? "Koral, version 1.33" : "Koral, wersja 1.33");
            EXPECT_EQ(dialog.VersionLine()->objectName(), "1148");
            EXPECT_EQ(dialog.EmailLink()->text().toStdString(), kMakerEmail);
            EXPECT_EQ(dialog.EmailLink()->Target().toStdString(), "mailto:" + std::string(kMakerEmail));
            EXPECT_EQ(dialog.Logo()->Target().toStdString(), kMakerHomePage);
            EXPECT_FALSE(dialog.Logo()->pixmap().isNull());
            ASSERT_NE(dialog.SettingsFileLine(), nullptr);
            EXPECT_EQ(dialog.SettingsFileLine()->text().toStdString(),
                      (english ? "Settings file: " : "Plik ustawień: ") + rig.settingsFile);
            dialog.accept();
        });
        window.OnCommand(ID_ABOUT);
        EXPECT_TRUE(seen);
    }
    SetUiLanguage(UiLanguage::Polish);
}

// ---- the link control ----

class LinkOpening : public testing::Test {
protected:
    // Members are built in declaration order, so bin exists before out and path use it. PATH then
    // holds only bin, so xdg-open is found only after Opener has written it there.
    LinkOpening() : path(bin.Path().string()) {}
    // The stand-in opener: records its arguments, then runs `tail`.
    void Opener(const std::string& tail) {
        WriteScript(bin.File("xdg-open"), "printf '%s\\n' \"$@\" >'" + out + "'\n" + tail);
    }
    // The default target contains a space, so the tests can check that it reaches the opener as a
    // single argument. MouseAway right after show clears any hover caused by where the offscreen
    // pointer happens to be.
    std::unique_ptr<CHyperLink> Link(const QString& target = QStringLiteral("https://www.metrona.example/a b")) {
        auto link = std::make_unique<CHyperLink>(QStringLiteral("link"), target, &messages, nullptr);
        link->show();
        MouseAway(*link);
        return link;
    }

    TempFolder bin;
    std::string out = bin.File("opened.txt");
    PathSwitch path;
    CScriptedMessageService messages;
};

TEST_F(LinkOpening, AnOpenedLinkTurnsVisited) {
    Opener("exit 0");
    auto link = Link();
    // The first expected colour (0, 0, 238) is the unvisited link colour; the failure cases below
    // also expect it afterwards.
    EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->toolTip(), "https://www.metrona.example/a b");

    QSignalSpy opened(link.get(), &CHyperLink::Opened);
    QTest::mouseClick(link.get(), Qt::LeftButton);
    // The opener runs as a real child process, so the test waits on the event loop, with a
    // generous timeout, for Opened to be emitted.
    ASSERT_TRUE(opened.wait(20000));
    // A successful opening reports a value greater than 32; only then does the link become visited
    // and switch to the (85, 26, 139) colour.
    EXPECT_GT(opened.at(0).at(0).toInt(), 32);
    EXPECT_TRUE(link->m_visited);
    MouseAway(*link);
    EXPECT_EQ(link->TextColour(), QColor(85, 26, 139));
    EXPECT_EQ(ReadFile(out), "https://www.metrona.example/a b\n") << "one argument, as given";
    EXPECT_TRUE(messages.shown.empty());
    // The finished opener must also be reaped by the child watcher, so no pending child is left
    // for later tests.
    EXPECT_TRUE(AllChildrenReaped());
}

TEST_F(LinkOpening, HoverShowsTheHighlightColour) {
    auto link = Link();
    // All three points are (1,1): local, window and screen position. Only the hover state matters
    // here.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link.get(), &enter);
    EXPECT_TRUE(link->m_hover);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Highlight).toRgb());
    MouseAway(*link);
    EXPECT_FALSE(link->m_hover);
    EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
}

TEST_F(LinkOpening, AFailedOpeningSaysWhyAndTheLinkKeepsItsColour) {
    struct Case {
        const char* opener;
        const char* reason;
    };
    // Exit statuses 2, 3 and 4 and death by a signal each map to their own reason, appended after
    // the common Polish prefix.
    const Case cases[] = {
        {"exit 2", "Nie znaleziono podanego pliku."},
        {"exit 3", "Z rozszerzeniem tej nazwy pliku\nnie jest skojarzony żaden program."},
        {"exit 4", "Skojarzenie nazwy pliku jest\nniepełne lub nieprawidłowe."},
        {"kill -KILL $$", "System operacyjny nie ma dość\npamięci lub zasobów."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        // The message list is shared across loop passes, so it is cleared to make the size check
        // count only this case.
        messages.shown.clear();
        Opener(c.opener);
        auto link = Link();
        QSignalSpy opened(link.get(), &CHyperLink::Opened);
        link->Open();
        ASSERT_TRUE(opened.wait(20000));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.toStdString(), std::string(kUnableToOpen) + c.reason);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(link->m_visited);
        MouseAway(*link);
        EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
    }
}

// Without an opener on PATH, no child is started. Opened is emitted during Open itself, so no wait
// is needed, and the reason given is the same as for exit status 3.
TEST_F(LinkOpening, WithoutAnOpenerTheReasonComesAtOnce) {
    // PATH holds no xdg-open.
    auto link = Link();
    QSignalSpy opened(link.get(), &CHyperLink::Opened);
    link->Open();
    ASSERT_EQ(opened.size(), 1) << "no waiting on anything";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(),
              std::string(kUnableToOpen) + "Z rozszerzeniem tej nazwy pliku\nnie jest skojarzony żaden program.");
    EXPECT_FALSE(link->m_visited);
    EXPECT_EQ(CChildWatcher::Instance().Pending(), 0u);
}

TEST_F(LinkOpening, AnOpenerThatNeverEndsHoldsNothingUp) {
    // exec replaces the shell with sleep, so the pending pid is the sleeping process itself, and
    // killing it ends the whole opener.
    Opener("exec /bin/sleep 3600");
    auto link = Link();
    QSignalSpy opened(link.get(), &CHyperLink::Opened);
    link->Open();
    // The output file appears only once the script has started and written its arguments; after
    // that, the opener is known to be running and still unfinished.
    ASSERT_TRUE(WaitUntil([this] { return std::filesystem::exists(out); }));
    EXPECT_EQ(opened.size(), 0);
    const std::vector<pid_t> pids = CChildWatcher::Instance().PendingPids();
    ASSERT_EQ(pids.size(), 1u);

    // The link's window closes before the opener ends: its end is still reaped.
    link.reset();
    ::kill(pids[0], SIGKILL);
    // The link is destroyed before its child ends, and the watcher must still reap the killed
    // process on its own.
    EXPECT_TRUE(AllChildrenReaped());
    EXPECT_TRUE(messages.shown.empty()) << "nobody left to tell";
}

// ---- the chart program ----

class ChartProgram : public testing::Test {
protected:
    // PATH is switched before the rig starts, because path is declared before rig. The program
    // folder set here is searched before PATH.
    ChartProgram() : path(emptyBin.Path().string()) {
        window = &rig.Start(false);
        window->ShellCommands().SetProgramFolder(programFolder.Path().string());
    }
    TempFolder programFolder;
    TempFolder emptyBin;
    PathSwitch path;
    WindowRig rig;
    CKoralDlg* window = nullptr;
};

TEST_F(ChartProgram, MissingItSaysSo) {
    window->OnCommand(ID_START_TRENDO);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "Nie można odnaleźć programu trendo");
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(CChildWatcher::Instance().Pending(), 0u);
}

// The script records $0, the path it was started by, and $#, its argument count; "1" means a
// single argument, the language flag.
TEST_F(ChartProgram, ItStartsFromTheProgramsFolderFirst) {
    const std::string started = programFolder.File("started.txt");
    WriteScript(programFolder.File("trendo"), "echo \"$0 $#\" >'" + started + "'");
    // A second trendo on PATH writes "wrong", so the output shows which of the two copies was
    // actually started.
    WriteScript(emptyBin.File("trendo"), "echo wrong >'" + started + "'");
    window->OnCommand(ID_START_TRENDO);
    EXPECT_TRUE(rig.messages.shown.empty());
    ASSERT_TRUE(AllChildrenReaped());
    EXPECT_EQ(ReadFile(started), programFolder.File("trendo") + " 1\n") << "the language only";

    // Not beside the program: from PATH.
    std::filesystem::remove(programFolder.File("trendo"));
    window->OnCommand(ID_START_TRENDO);
    ASSERT_TRUE(AllChildrenReaped());
    EXPECT_EQ(ReadFile(started), "wrong\n");
    EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(ChartProgram, WhileRecordingItOpensAndFollowsTheFilesBeingRecorded) {
    // One argument per line, so a path with spaces stays one.
    const std::string started = programFolder.File("started.txt");
    // Each argument is written on its own line, so a path containing spaces stays one line.
    WriteScript(programFolder.File("trendo"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >'" + started + "'");
    struct Case {
        bool text, binary;
        std::vector<std::string> files;  // after "--follow --"
    };
    const std::string textPath = programFolder.File("hall 2.csv");
    // The binary file name begins with "--", so it would read as an option without the "--" that
    // ends the options before the file list.
    const std::string binaryPath = programFolder.File("--hall.trd");  // named like an option
    // Both files are recorded, then only the binary file, then only the text file. The text file
    // always comes first in the arguments, after the language flag, "--follow" and "--".
    for (const Case& c :
         {Case{true, true, {textPath, binaryPath}}, Case{false, true, {binaryPath}}, Case{true, false, {textPath}}}) {
        RecordingSettings recording = window->Recorder().Settings();
        recording.m_logText = c.text;
        recording.m_textFileName = textPath;
        recording.m_logBinary = c.binary;
        recording.m_binaryFileName = binaryPath;
        window->Recorder().SetSettings(recording);
        // The files are reopened so the new settings take effect before trendo is started; Stop at
        // the end of each pass leaves nothing recording for the next one.
        window->Recorder().ReopenRecordingFiles();
        window->OnCommand(ID_START_TRENDO);
        ASSERT_TRUE(AllChildrenReaped());
        std::string expected = "--pl\n--follow\n--\n";
        for (const std::string& file : c.files) expected += file + "\n";
        EXPECT_EQ(ReadFile(started), expected);
        window->Recorder().Stop();
    }
    EXPECT_TRUE(rig.messages.shown.empty());

    // Nothing recorded: it asks for files itself, in the program's language.
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Polish}) {
        SetUiLanguage(language);
        window->OnCommand(ID_START_TRENDO);
        ASSERT_TRUE(AllChildrenReaped());
        EXPECT_EQ(ReadFile(started), language == UiLanguage::English ? "--en\n" : "--pl\n");
    }
}

// ---- help ----

// Whether the document holds an anchor named `name`.
bool HasAnchor(const QTextDocument& document, const QString& name) {
    // Every block and every fragment in it are walked, and the search returns at the first
    // fragment whose char format names the anchor.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        }
    }
    return false;
}

TEST(Help, TheManualOfTheInterfaceLanguageOpensAtItsContext) {
    struct Case {
        UiLanguage language;
        const char* file;
        const char* anchor;
        const char* title;
    };
    const Case cases[] = {
        {UiLanguage::Polish, "koral-pl.html", "context-100", "Pomoc programu Koral"},
        {UiLanguage::English, "koral-en.html", "context-1100", "Koral help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WindowRig rig;
        // The language is set after the rig is built, because the rig starts in Polish.
        SetUiLanguage(c.language);
        CKoralDlg& window = rig.Start();
        // The manuals are read from the folder named by KORAL_MANUAL_DIR, so the real manual files
        // are checked rather than test fixtures.
        window.ShellCommands().SetProgramFolder(KORAL_MANUAL_DIR);

        // F1 in the main window.
        window.activateWindow();
        QTest::keyClick(&window, Qt::Key_F1);
        CHelpWindow* help = window.ShellCommands().HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), c.title);
        EXPECT_EQ(help->Source().fileName(), c.file);
        EXPECT_EQ(help->Source().fragment(), c.anchor);
        EXPECT_TRUE(HasAnchor(*help->Browser()->document(), c.anchor)) << "the manual has the anchor";
        // More than 5000 characters shows that the full manual loaded, not a short placeholder
        // page.
        EXPECT_GT(help->Browser()->document()->characterCount(), 5000) << "a manual, not a stub";

        // F1 in a dialog: the help window opens over it, usable.
        bool inDialog = false;
        WhenModal<CAboutDlg>([&](CAboutDlg& dialog) {
            QTest::keyClick(&dialog, Qt::Key_F1);
            CHelpWindow* over = window.ShellCommands().HelpWindow();
            ASSERT_NE(over, nullptr);
            // The help window opened over a modal dialog must have that dialog as its parent; a Qt
            // window outside the modal dialog would be blocked by it.
            inDialog = over->parentWidget() == &dialog && over->isVisible();
            EXPECT_EQ(over->Source().fragment(), c.anchor);
            dialog.accept();
        });
        window.OnCommand(ID_ABOUT);
        EXPECT_TRUE(inDialog);

        // The menu command.
        window.OnCommand(ID_HELP);
        ASSERT_NE(window.ShellCommands().HelpWindow(), nullptr);
        EXPECT_EQ(window.ShellCommands().HelpWindow()->Source().fragment(), c.anchor);
        EXPECT_TRUE(rig.messages.shown.empty());
    }
    SetUiLanguage(UiLanguage::Polish);
}

TEST(Help, AMissingManualNamesItsPath) {
    TempFolder empty;
    WindowRig rig;
    CKoralDlg& window = rig.Start(false);
    window.ShellCommands().SetProgramFolder(empty.Path().string());
    window.OnCommand(ID_HELP);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    // The missing path is the program folder joined with the manual name of the current language,
    // Polish here, and no help window is created.
    EXPECT_EQ(rig.messages.shown[0].text.toStdString(), "Nie znaleziono pliku pomocy:\n" + empty.File("koral-pl.html"));
    EXPECT_EQ(window.ShellCommands().HelpWindow(), nullptr);
}

// ---- the menu ----

TEST(ShellMenu, EveryOneOfTheseCommandsIsUsableFromTheStart) {
    WindowRig rig;
    // The panel is marked unplugged to show that none of these commands depends on the panel being
    // present.
    rig.panel.Faults().unplugged = true;
    CKoralDlg& window = rig.Start(false);
    for (int command : {ID_ABOUT, ID_HELP, ID_START_TRENDO, ID_VELMO, ID_ADDITIONAL_SETTINGS}) {
        ASSERT_NE(window.Action(command), nullptr) << command;
        EXPECT_TRUE(window.Action(command)->isEnabled()) << command;
    }
}

}  // namespace
}  // namespace koral::test
