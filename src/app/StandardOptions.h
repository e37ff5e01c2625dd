// The program's version, as the about box and every tool's --version show it,
// and koral's own answers to --version and --help (the tools read their
// command lines with CLI11).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace koral {

// "1.33": the program's version number.
std::string ProgramVersion();

// "koral-trd 1.33".
std::string VersionLine(std::string_view program);

enum class StandardOption { None, Version, Help };

// The first of --version and --help (-h too) among `args` (without the
// program's name), up to a "--" that ends the options.
StandardOption FindStandardOption(const std::vector<std::string>& args);

// When `args` ask for the version or the help, prints the version line or
// `help` to `out` and returns true: the program then ends with status 0.
bool AnswerStandardOption(const std::vector<std::string>& args, std::string_view program, std::string_view help,
                          std::ostream& out);

}  // namespace koral
