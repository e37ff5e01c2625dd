// --version and --help as every program answers them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/StandardOptions.h"

namespace koral {
namespace {

// The first of --version, --help or -h wins, wherever it stands among other arguments. A "--" ends
// the search. Matches are exact, so single-dash, bare, capitalised or longer spellings do not
// count.
TEST(StandardOptions, FoundAnywhereBeforeTheEndOfOptions) {
    struct Case {
        std::vector<std::string> args;
        StandardOption expected;
    };
    const Case cases[] = {
        {{}, StandardOption::None},
        {{"--version"}, StandardOption::Version},
        {{"--help"}, StandardOption::Help},
        {{"-h"}, StandardOption::Help},
        {{"--raw", "--help", "log.trd"}, StandardOption::Help},
        {{"--version", "--help"}, StandardOption::Version},
        {{"--help", "--version"}, StandardOption::Help},
        {{"--", "--version"}, StandardOption::None},
        {{"-version", "help", "--Help", "--versions"}, StandardOption::None},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        // The joined arguments label a failing case, since the vector itself does not print.
        EXPECT_EQ(FindStandardOption(c.args), c.expected) << joined;
    }
}

// The function returns true after writing either "name version" with a newline or the usage text
// unchanged. Without a standard option it writes nothing and returns false, so the caller carries
// on.
TEST(StandardOptions, AnswerPrintsTheVersionLineOrTheHelp) {
    std::ostringstream out;
    EXPECT_TRUE(AnswerStandardOption({"--version"}, "koral-trd", "usage\n", out));
    EXPECT_EQ(out.str(), "koral-trd " + ProgramVersion() + "\n");

    // The stream is emptied between calls so each check sees only that call's output.
    out.str("");
    EXPECT_TRUE(AnswerStandardOption({"x", "-h"}, "koral-trd", "usage\n", out));
    EXPECT_EQ(out.str(), "usage\n");

    out.str("");
    EXPECT_FALSE(AnswerStandardOption({"log.trd"}, "koral-trd", "usage\n", out));
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace koral
