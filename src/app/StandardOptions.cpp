/*
 * Builds the version strings and scans arguments for --version or --help up to a "--".
 * AnswerStandardOption prints the matching text and tells the caller whether the command line was
 * fully answered.
 */
#include "app/StandardOptions.h"

#include "app/ProgramInfo.h"

namespace koral {

std::string ProgramVersion() { return FormatVersionLine("%d.%02d", kVersionMajor, kVersionMinor); }

std::string VersionLine(std::string_view program) { return std::string(program) + " " + ProgramVersion(); }

// The first match wins: {"-h", "--version"} gives Help, while {"--", "--help"} gives None because
// the scan stops at "--".
StandardOption FindStandardOption(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--version") return StandardOption::Version;
        if (arg == "--help" || arg == "-h") return StandardOption::Help;
    }
    return StandardOption::None;
}

bool AnswerStandardOption(const std::vector<std::string>& args, std::string_view program, std::string_view help,
                          std::ostream& out) {
    switch (FindStandardOption(args)) {
        case StandardOption::Version: out << VersionLine(program) << '\n'; return true;
        case StandardOption::Help: out << help; return true;
        case StandardOption::None: break;
    }
    return false;
}

}  // namespace koral
