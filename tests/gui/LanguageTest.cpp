// The program's start and exit through CKoralApp::Run in a temporary program
// folder: the language from the configuration, the first-start language
// dialog, the English translation beside the program, and the configuration
// written back at exit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <filesystem>

#include "GuiHarness.h"
#include "app/IniEx.h"
#include "app/Language.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/FirstView.h"
#include "app/ui/KoralApp.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

constexpr const char* kPolishNoLink = "Brak komunikacji z panelem. ";
constexpr const char* kEnglishNoLink = "No communication with the panel. ";

class ProgramRun : public testing::Test {
protected:
    ~ProgramRun() override { SetUiLanguage(UiLanguage::Polish); }

    void WriteConfig(const std::string& general) { WriteFile(dir.File("koralcfg.ini"), "[GENERAL]\r\n" + general); }
    void CopyTranslation() {
        std::filesystem::copy_file(KORAL_TRANSLATION_FILE, dir.File("koral_en.qm"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string Stored(const std::string& section, const std::string& key) {
        CIniEx ini;
        if (!ini.Open(dir.File("koralcfg.ini"), false, false, true)) return "<no file>";
        return ini.GetValue(section, key, "<missing>");
    }

    // Runs the program until its window is on screen, then closes it.
    int Run(KoralAppOptions options = {}) {
        options.programDir = dir.Path().string();
        options.services.messages = &messages;
        options.services.timers = &timers;
        options.services.runPortDialog = [this](QWidget*, const PortChoice&) -> std::optional<PortChoice> {
            ++portDialogs;
            return std::nullopt;
        };
        if (!options.onShown)
            options.onShown = [this](CKoralDlg& window) {
                shown = true;
                statusShown = window.StatusText().toStdString();
                viewMenu =
                    window.findChild<QMenuBar*>()->actions().at(1)->text().remove(QLatin1Char('&')).toStdString();
                qtFontChooserTitle = QCoreApplication::translate("QFontDialog", "Select Font").toStdString();
                window.accept();
            };
        char name[] = "koral";
        char* argv[] = {name, nullptr};
        return app.Run(1, argv, std::move(options));
    }
    KoralAppOptions WithFirstDialog(int answer) {
        KoralAppOptions options;
        options.firstLanguageDialog = [this, answer](int initial) {
            firstDialogs.push_back(initial);
            return answer;
        };
        return options;
    }

    TempFolder dir;
    CKoralApp app;
    CScriptedMessageService messages;
    CVirtualTimers timers;
    int portDialogs = 0;
    std::vector<int> firstDialogs;
    bool shown = false;
    std::string statusShown;
    std::string viewMenu;
    std::string qtFontChooserTitle;
};

struct LanguageCase {
    const char* configured;  // LANGUAGE in the file
    bool translationThere;
    bool english;  // the texts the window shows
};

TEST_F(ProgramRun, AConfiguredLanguageAsksNothingAndIsWrittenBackUnchanged) {
    const LanguageCase cases[] = {
        {"EN", true, false}, {"de", true, false},  {"pl", true, false},
        {"en", true, true},  {"en", false, false},  // a missing translation: Polish, silently
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.configured << (c.translationThere ? " with" : " without")
                                        << " koral_en.qm");
        std::filesystem::remove(dir.File("koral_en.qm"));
        if (c.translationThere) CopyTranslation();
        WriteConfig(std::string("LANGUAGE=") + c.configured + "\r\n");
        firstDialogs.clear();
        shown = false;

        EXPECT_EQ(Run(WithFirstDialog(kChoiceEnglish)), 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(firstDialogs.empty()) << "no language dialog";
        EXPECT_EQ(app.m_language, c.configured);
        EXPECT_EQ(app.m_translationLoaded, c.english);
        EXPECT_EQ(statusShown, c.english ? kEnglishNoLink : kPolishNoLink);
        EXPECT_EQ(viewMenu, c.english ? "View" : "Widok");
        EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), c.configured);
    }
    EXPECT_TRUE(messages.shown.empty()) << "nothing is reported about the language";
    EXPECT_EQ(portDialogs, 0) << "the port dialog waits for the retry timer";
}

TEST_F(ProgramRun, AnEmptyLanguageAsksAndStoresTheAnswer) {
    CopyTranslation();
    struct Case {
        int answer;
        const char* stored;
        bool english;
    };
    for (const Case& c : {Case{kChoiceEnglish, "en", true}, Case{kChoicePolish, "pl", false}}) {
        SCOPED_TRACE(c.stored);
        WriteConfig("LANGUAGE=\r\n");
        firstDialogs.clear();
        EXPECT_EQ(Run(WithFirstDialog(c.answer)), 0);
        EXPECT_EQ(firstDialogs, std::vector<int>{kChoicePolish}) << "the dialog starts at Polish";
        EXPECT_EQ(app.m_language, c.stored);
        EXPECT_EQ(statusShown, c.english ? kEnglishNoLink : kPolishNoLink);
        EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), c.stored);
    }
}

TEST_F(ProgramRun, TheFirstStartDialogChoosingEnglish) {
    CopyTranslation();
    bool dialogSeen = false;
    WhenModal<SFirstView>([&](SFirstView& dialog) {
        dialogSeen = true;
        EXPECT_TRUE(dialog.PolishButton()->isChecked());
        EXPECT_EQ(dialog.windowTitle(), "Koral");
        dialog.EnglishButton()->click();
        dialog.accept();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(app.m_language, "en");
    EXPECT_TRUE(app.m_translationLoaded);
    EXPECT_EQ(statusShown, kEnglishNoLink);
    EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), "en");
}

TEST_F(ProgramRun, TheFirstStartDialogCancelledMeansPolish) {
    CopyTranslation();
    WhenModal<SFirstView>([](SFirstView& dialog) {
        dialog.EnglishButton()->click();  // chosen, then cancelled with Esc
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(app.m_language, "pl");
    EXPECT_FALSE(app.m_translationLoaded);
    EXPECT_EQ(statusShown, kPolishNoLink);
    EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), "pl");
}

TEST_F(ProgramRun, AFirstRunWritesTheWholeConfigurationInEightSections) {
    CopyTranslation();
    ASSERT_FALSE(std::filesystem::exists(dir.File("koralcfg.ini")));
    EXPECT_EQ(Run(WithFirstDialog(kChoiceEnglish)), 0);
    EXPECT_EQ(firstDialogs.size(), 1u);

    const std::string text = ReadFile(dir.File("koralcfg.ini"));
    EXPECT_EQ(SectionHeaders(text),
              (std::vector<std::string>{"TEMP1", "TEMP2", "RH", "PRESSURE", "DP", "WB", "GENERAL", "LOG"}));
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), "en");
    EXPECT_EQ(Stored("GENERAL", "PORT_NR"), "0");
    EXPECT_EQ(Stored("GENERAL", "WINDOW_LEFT"), "100");
    EXPECT_EQ(Stored("GENERAL", "WINDOW_RIGHT"), "700");
    EXPECT_EQ(Stored("GENERAL", "TOPMOST"), "0");
    EXPECT_EQ(Stored("TEMP1", "BACKGROUND_TEMP1"), std::to_string(MakeRgb(202, 228, 255)));
    EXPECT_EQ(Stored("WB", "FONT_HEIGHT_WB"), "60");
    EXPECT_EQ(Stored("LOG", "FILE_INTERVAL"), "60");

    // The second start asks nothing.
    firstDialogs.clear();
    EXPECT_EQ(Run(WithFirstDialog(kChoicePolish)), 0);
    EXPECT_TRUE(firstDialogs.empty());
    EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), "en");
}

TEST_F(ProgramRun, TheLanguageCommandTakesEffectAtTheNextStart) {
    WriteConfig("LANGUAGE=pl\r\n");
    KoralAppOptions options;
    std::vector<int> presets;
    options.services.runLanguageDialog = [&presets](QWidget*, int choice) -> std::optional<int> {
        presets.push_back(choice);
        return kChoiceEnglish;
    };
    options.onShown = [](CKoralDlg& window) {
        window.OnCommand(32797);  // "Język"
        window.accept();
    };
    options.programDir = dir.Path().string();
    options.services.messages = &messages;
    options.services.timers = &timers;
    options.services.runPortDialog = [](QWidget*, const PortChoice&) { return std::optional<PortChoice>(); };
    char name[] = "koral";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app.Run(1, argv, std::move(options)), 0);
    EXPECT_EQ(presets, std::vector<int>{kChoicePolish});
    EXPECT_FALSE(app.m_translationLoaded) << "the running program keeps its language";
    EXPECT_EQ(Stored("GENERAL", "LANGUAGE"), "en");
}

TEST_F(ProgramRun, ClosingTheWindowSavesWhereItWasAndTheChosenPort) {
    WriteConfig(
        "LANGUAGE=pl\r\nWINDOW_LEFT=30\r\nWINDOW_TOP=20\r\nWINDOW_RIGHT=630\r\nWINDOW_BOTTOM=420\r\nTOPMOST=1\r\n");
    KoralAppOptions options;
    options.onShown = [](CKoralDlg& window) {
        EXPECT_TRUE(window.TopMost());
        window.OnCommand(32772);  // always on top: off
        window.OnCommand(32783);  // "Zamknij"
    };
    options.programDir = dir.Path().string();
    options.services.messages = &messages;
    options.services.timers = &timers;
    options.services.runPortDialog = [](QWidget*, const PortChoice&) { return std::optional<PortChoice>(); };
    char name[] = "koral";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app.Run(1, argv, std::move(options)), 0);
    EXPECT_EQ(Stored("GENERAL", "TOPMOST"), "0");
    EXPECT_EQ(Stored("GENERAL", "WINDOW_LEFT"), "30");
    EXPECT_EQ(Stored("GENERAL", "WINDOW_RIGHT"), "630");
    EXPECT_EQ(Stored("GENERAL", "WINDOW_BOTTOM"), "420");
}

TEST_F(ProgramRun, QtsOwnDialogsSpeakTheProgramsLanguage) {
    CopyTranslation();
    WriteConfig("LANGUAGE=pl\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(qtFontChooserTitle, "Select Font") << "the font chooser's title in Polish";
    EXPECT_FALSE(qtFontChooserTitle.empty());

    WriteConfig("LANGUAGE=en\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(qtFontChooserTitle, "Select Font");
    EXPECT_EQ(QCoreApplication::translate("QFontDialog", "Select Font"), "Select Font")
        << "the translation goes with the window";
}

TEST_F(ProgramRun, TheAboutBoxNamesTheSettingsFileInUse) {
    // A program folder the user can write keeps the file beside the program.
    WriteConfig("LANGUAGE=pl\r\n");
    QString named;
    KoralAppOptions options;
    options.onShown = [&named](CKoralDlg& window) {
        WhenModal<CAboutDlg>([&named](CAboutDlg& dialog) {
            if (dialog.SettingsFileLine() != nullptr) named = dialog.SettingsFileLine()->text();
            dialog.accept();
        });
        window.OnCommand(ID_ABOUT);
        window.accept();
    };
    ASSERT_EQ(Run(std::move(options)), 0);
    EXPECT_EQ(named.toStdString(), "Plik ustawień: " + dir.File("koralcfg.ini"));
}

TEST_F(ProgramRun, AStoredWindowNoScreenShowsOpensOnTheScreenAndIsSavedCorrected) {
    WriteConfig("LANGUAGE=pl\r\nWINDOW_LEFT=-5000\r\nWINDOW_TOP=40\r\nWINDOW_RIGHT=-4990\r\nWINDOW_BOTTOM=59\r\n");
    QRect opened;
    KoralAppOptions options;
    options.onShown = [&opened](CKoralDlg& window) {
        opened = window.geometry();
        window.accept();
    };
    ASSERT_EQ(Run(std::move(options)), 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(opened)) << opened.x() << "," << opened.y() << " " << opened.width() << "x"
                                         << opened.height();
    EXPECT_GE(opened.width(), 240);
    EXPECT_GE(opened.height(), 180);
    const int left = std::stoi(Stored("GENERAL", "WINDOW_LEFT"));
    const int right = std::stoi(Stored("GENERAL", "WINDOW_RIGHT"));
    EXPECT_GT(left, -100) << "saved corrected";
    EXPECT_GE(right - left, 240);
}

}  // namespace
}  // namespace koral::test
