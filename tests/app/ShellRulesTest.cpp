// The rules of the commands that do not touch the panel: what an opening of
// a link comes to and the message of a failure, where the help opens, the
// version line, the promotion option.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/HelpTopic.h"
#include "app/LinkOpening.h"
#include "app/ProgramInfo.h"
#include "app/StartupPromotion.h"
#include "resources/StringTable.h"

namespace koral::test {
namespace {

constexpr const char* kPrefix = "Unable to open hyperlink:\n\n";

// The opener's end decides the result. A normal exit with status 0 means success, 2 file not found
// and 3 no association. Any other status, such as 1, 4 or 127, means an invalid association. A
// signal of any number means out of resources.
TEST(LinkOpening, TheOpenersEndGivesTheResult) {
    struct Case {
        ChildExit exit;
        int result;
    };
    const Case cases[] = {
        {{false, 0}, kOpenSucceeded},          {{false, 2}, kOpenFileNotFound},
        {{false, 3}, kOpenNoAssociation},      {{false, 4}, kOpenAssociationInvalid},
        {{false, 1}, kOpenAssociationInvalid}, {{false, 127}, kOpenAssociationInvalid},
        {{true, 9}, kOpenOutOfResources},      {{true, 15}, kOpenOutOfResources},
    };
    for (const Case& c : cases) {
        // std::to_string of the bool gives "1" or "0", so a failing signalled case is labelled
        // like "1/9".
        SCOPED_TRACE(std::to_string(c.exit.signalled) + "/" + std::to_string(c.exit.status));
        EXPECT_EQ(OpenResultOfExit(c.exit), c.result);
        // Only kOpenSucceeded may count as success, so the predicate must agree with the expected
        // result in every case, failures included.
        EXPECT_EQ(OpenSucceeded(OpenResultOfExit(c.exit)), c.result == kOpenSucceeded);
    }
}

// When the opener cannot even start, its errno picks the result. EACCES and EPERM both mean access
// denied, and EAGAIN means out of resources. Having no opener at all is also a failure.
TEST(LinkOpening, AnOpenerThatCannotStartGivesAFailure) {
    struct Case {
        int error;
        int result;
    };
    const Case cases[] = {
        {ENOENT, kOpenFileNotFound}, {EACCES, kOpenAccessDenied},    {EPERM, kOpenAccessDenied},
        {ENOMEM, kOpenOutOfMemory},  {ENOEXEC, kOpenInvalidProgram}, {EAGAIN, kOpenOutOfResources},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenResultOfStartError(c.error), c.result) << c.error;
        EXPECT_FALSE(OpenSucceeded(c.result));
    }
    EXPECT_FALSE(OpenSucceeded(OpenResultWithoutOpener()));
    // The argument list is only the opener followed by the link, with nothing added between or
    // after them.
    EXPECT_EQ(OpenerArguments("xdg-open", "mailto:a@b"), (std::vector<std::string>{"xdg-open", "mailto:a@b"}));
}

// These numbers are result codes with their own reasons. Any other number, positive or negative,
// gets the generic reason with that number written in.
TEST(LinkOpening, TheFailureMessageNamesTheReason) {
    struct Case {
        int result;
        const char* reason;
    };
    const Case cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {27, "The filename association is\nincomplete or invalid."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    // The message is kPrefix, which ends in a blank line, followed by the reason with its own line
    // breaks kept.
    for (const Case& c : cases) {
        EXPECT_EQ(HyperlinkFailureMessage(c.result, UiLanguage::English), std::string(kPrefix) + c.reason);
    }
    // Every failure the opener can come to has a reason of its own.
    for (int result : {OpenResultWithoutOpener(), OpenResultOfStartError(ENOENT), OpenResultOfExit({false, 4})}) {
        // Each result the mapping functions can produce (no opener, a failed start with ENOENT,
        // exit status 4) must have a reason in the table rather than falling through to the
        // unknown text.
        EXPECT_EQ(HyperlinkFailureMessage(result, UiLanguage::English).find("Unknown"), std::string::npos) << result;
    }
}

// The Polish interface says it in Polish, the unknown failure's number included.
TEST(LinkOpening, ThePolishInterfaceSaysItInPolish) {
    // The Polish heading replaces kPrefix, and for an unknown code the number is still filled in.
    EXPECT_EQ(HyperlinkFailureMessage(2, UiLanguage::Polish),
              "Nie można otworzyć odnośnika:\n\nNie znaleziono podanego pliku.");
    EXPECT_EQ(HyperlinkFailureMessage(-7, UiLanguage::Polish),
              "Nie można otworzyć odnośnika:\n\nWystąpił nieznany błąd (-7).");
}

// Only the exact text "EN" chooses the English manual (context 1100). Anything else, including
// "en" and an empty string, falls back to the Polish one (context 100). The file name and the
// anchor both follow from the context alone.
TEST(HelpTopic, TheInterfaceLanguageChoosesTheManualAndItsAnchor) {
    struct Case {
        const char* helpLanguage;  // string 212 of the interface
        int context;
        const char* file;
        const char* anchor;
    };
    const Case cases[] = {
        {"PL", 100, "koral-pl.html", "context-100"},
        {"EN", 1100, "koral-en.html", "context-1100"},
        {"en", 100, "koral-pl.html", "context-100"},  // compared exactly
        {"", 100, "koral-pl.html", "context-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpLanguage);
        const int context = HelpContextFor(c.helpLanguage);
        EXPECT_EQ(context, c.context);
        EXPECT_EQ(HelpFileName(context), c.file);
        EXPECT_EQ(HelpAnchor(context), c.anchor);
    }
    // String 212 of each language must lead to that language's context, which ties the string
    // table to the choice of manual.
    EXPECT_EQ(HelpContextFor(PolishText(IDS_HELP_LANGUAGE)), kHelpContextPolish);
    EXPECT_EQ(HelpContextFor(EnglishText(IDS_HELP_LANGUAGE)), kHelpContextEnglish);
    // The folder and the file name are joined with a single separator, whether or not the folder
    // ends in a slash.
    EXPECT_EQ(HelpFilePath("/opt/koral", 100), "/opt/koral/koral-pl.html");
    EXPECT_EQ(HelpFilePath("/opt/koral/", 1100), "/opt/koral/koral-en.html");
}

// The version line is the table's format string filled with major and minor. "%02d" pads the
// minor, so 5 gives "05" while 33 stays "33".
TEST(ProgramInfo, TheVersionLineShowsOnePointThirtyThree) {
    EXPECT_EQ(FormatVersionLine(PolishText(IDS_ABOUT_VERSION), kVersionMajor, kVersionMinor), "Koral, wersja 1.33");
    EXPECT_EQ(FormatVersionLine(EnglishText(IDS_ABOUT_VERSION), kVersionMajor, kVersionMinor), "Koral, version 1.33");
    EXPECT_EQ(FormatVersionLine("v%d.%02d", 2, 5), "v2.05");
    EXPECT_EQ(MailtoTarget("a@b.example"), "mailto:a@b.example");
}

// A setting of 1 means the promotion is shown, and the "do not show" box starts ticked only when
// the setting is 0. A ticked box stores 0 and a clear box stores 1, so closing without a change
// keeps the setting.
TEST(StartupPromotion, TheBoxSaysDoNotShow) {
    EXPECT_FALSE(PromotionBoxTicked(1));
    EXPECT_TRUE(PromotionBoxTicked(0));
    EXPECT_EQ(ShowPromotionAfter(true), 0);
    EXPECT_EQ(ShowPromotionAfter(false), 1);
    EXPECT_EQ(ShowPromotionAfter(PromotionBoxTicked(0)), 0) << "an unchanged box keeps the setting";
    EXPECT_EQ(ShowPromotionAfter(PromotionBoxTicked(1)), 1);
}

}  // namespace
}  // namespace koral::test
