// Start-up rules that need no window: the command line and the language.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLineInfoEx.h"
#include "app/Language.h"

namespace koral {
namespace {

// A program path is put first because the parser skips argv[0], as the recorder test shows: four
// entries give three parameters.
int MemDumpOf(std::vector<const char*> args) {
    args.insert(args.begin(), "/opt/koral/koral");
    CCommandLineInfoEx info;
    ParseCommandLine(static_cast<int>(args.size()), args.data(), info);
    return info.m_memDump;
}

// The flag is set only by exactly "memdump" after a single "/" or "-". Bare, capitalised,
// double-dash, longer or empty forms leave it 0, and other parameters around it do not matter.
TEST(CommandLine, MemdumpFlagExactlyAfterSlashOrDash) {
    EXPECT_EQ(MemDumpOf({}), 0);
    EXPECT_EQ(MemDumpOf({"/memdump"}), 1);
    EXPECT_EQ(MemDumpOf({"-memdump"}), 1);
    EXPECT_EQ(MemDumpOf({"memdump"}), 0);   // a file name, not a flag
    EXPECT_EQ(MemDumpOf({"/MEMDUMP"}), 0);  // case-sensitive
    EXPECT_EQ(MemDumpOf({"-Memdump"}), 0);
    EXPECT_EQ(MemDumpOf({"--memdump"}), 0);
    EXPECT_EQ(MemDumpOf({"/memdumpx"}), 0);
    EXPECT_EQ(MemDumpOf({"/"}), 0);
    EXPECT_EQ(MemDumpOf({"pomiary.txt", "/p", "-memdump"}), 1);
}

TEST(CommandLine, EveryParameterReachesTheHandler) {
    // The recorder logs each call and then hands it to the base class, so the base's handling,
    // here m_memDump, still happens.
    struct Recorder : CCommandLineInfoEx {
        void ParseParam(const char* param, bool flag, bool last) override {
            seen.push_back({param, flag, last});
            CCommandLineInfoEx::ParseParam(param, flag, last);
        }
        struct Seen {
            std::string param;
            bool flag;
            bool last;
        };
        std::vector<Seen> seen;
    } recorder;
    const char* argv[] = {"koral", "a.txt", "/memdump", "-x"};
    ParseCommandLine(4, argv, recorder);
    // argv[0] is not passed on, so four entries yield three calls.
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0].param, "a.txt");
    EXPECT_FALSE(recorder.seen[0].flag);
    // The leading "/" is stripped from a flag, and the flag marker is set.
    EXPECT_EQ(recorder.seen[1].param, "memdump");
    EXPECT_TRUE(recorder.seen[1].flag);
    EXPECT_EQ(recorder.seen[2].param, "x");
    // Only the final parameter is marked as last.
    EXPECT_TRUE(recorder.seen[2].last);
    EXPECT_EQ(recorder.m_memDump, 1);
}

// A language dialog that records how it was shown and answers as a user would.
struct ScriptedDialog {
    // A negative answer returns the initial choice unchanged, the way a cancelled dialog leaves
    // the choice as it was.
    int answer = -1;  // -1: cancelled, the choice stays as it was
    int shown = 0;
    int initialChoice = -1;

    // The lambda captures this, so the ScriptedDialog must outlive the returned LanguageDialog, as
    // it does within each loop pass.
    LanguageDialog AsDialog() {
        return [this](int initial) {
            ++shown;
            initialChoice = initial;
            return answer < 0 ? initial : answer;
        };
    }
};

// Only an empty setting opens the dialog, which starts at Polish, and cancelling it at the first
// start stores "pl". Any non-empty setting is kept exactly as written without asking. Only "en"
// itself wants English.
TEST(Language, StartupDecision) {
    struct Case {
        const char* configured;
        int dialogAnswer;  // -1 cancel
        bool dialogShown;
        const char* stored;
        bool wantsEnglish;
    };
    const Case cases[] = {
        {"pl", 1, false, "pl", false},
        {"en", 0, false, "en", true},
        {"EN", 1, false, "EN", false},  // case-sensitive: Polish, written back as it was
        {"de", 1, false, "de", false},  // unknown: Polish without asking, kept
        {"", kChoiceEnglish, true, "en", true},
        {"", kChoicePolish, true, "pl", false},
        {"", -1, true, "pl", false},  // dialog cancelled at the first start: Polish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        ScriptedDialog dialog;
        dialog.answer = c.dialogAnswer;
        // The returned string is what gets stored; it is the configured value when that is
        // non-empty, otherwise the dialog's choice.
        const std::string stored = SettleStartupLanguage(c.configured, dialog.AsDialog());
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(dialog.shown, c.dialogShown ? 1 : 0);
        if (c.dialogShown) {
            EXPECT_EQ(dialog.initialChoice, kChoicePolish);
        }
        EXPECT_EQ(WantsEnglish(stored), c.wantsEnglish);
    }
}

// English texts need both the setting "en", matched exactly, and a loaded koral_en.qm. Anything
// less gives Polish without any message.
TEST(Language, TextsAreEnglishOnlyWithTheTranslationLoaded) {
    EXPECT_EQ(TranslationFileName("en"), "koral_en.qm");
    EXPECT_EQ(EffectiveLanguage("en", true), UiLanguage::English);
    EXPECT_EQ(EffectiveLanguage("en", false), UiLanguage::Polish);  // missing .qm: Polish, silently
    EXPECT_EQ(EffectiveLanguage("pl", true), UiLanguage::Polish);
    EXPECT_EQ(EffectiveLanguage("EN", true), UiLanguage::Polish);
    EXPECT_EQ(EffectiveLanguage("de", false), UiLanguage::Polish);
}

// The dialog starts at English only for "en". OK stores the chosen language, even over an unknown
// value like "de". Cancel keeps the previous value, unknown ones included.
TEST(Language, CommandChangesOnlyOnOk) {
    EXPECT_EQ(LanguageCommandInitialChoice("en"), kChoiceEnglish);
    EXPECT_EQ(LanguageCommandInitialChoice("pl"), kChoicePolish);
    EXPECT_EQ(LanguageCommandInitialChoice("EN"), kChoicePolish);
    EXPECT_EQ(LanguageCommandInitialChoice(""), kChoicePolish);

    EXPECT_EQ(LanguageAfterCommand("pl", true, kChoiceEnglish), "en");
    EXPECT_EQ(LanguageAfterCommand("en", true, kChoicePolish), "pl");
    EXPECT_EQ(LanguageAfterCommand("pl", false, kChoiceEnglish), "pl");  // cancelled
    EXPECT_EQ(LanguageAfterCommand("de", false, kChoiceEnglish), "de");
    EXPECT_EQ(LanguageAfterCommand("de", true, kChoicePolish), "pl");
}

}  // namespace
}  // namespace koral
