// koral-dde's command line, read by CLI11: one description per command and
// argument, the help text generated from them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace koral::tool {

enum class DdeCommand { Topics, Get, Watch };

struct DdeOptions {
    DdeCommand command = DdeCommand::Topics;
    std::string topic;               // get, watch
    std::vector<std::string> items;  // get: one; watch: one or more
};

enum class DdeOptionsOutcome {
    Run,    // the command is read: go on
    Done,   // --help or --version answered on `out`: exit 0
    Error,  // one line on `err`: exit 2
};

DdeOptionsOutcome ParseDdeOptions(const std::vector<std::string>& args, DdeOptions& options, std::ostream& out,
                                  std::ostream& err);

// Exit statuses.
inline constexpr int kDdeExitOk = 0;
inline constexpr int kDdeExitRefused = 1;  // the program refused, or is not there
inline constexpr int kDdeExitUsage = 2;    // the command line is wrong

}  // namespace koral::tool
