// koral-trd: checks binary chart files and prints their records as CSV, or
// with --raw each record's descrambled bytes in hex.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "record/BinaryRecord.h"

namespace koral::trd {

// One CSV line: "YYYY-MM-DD hh:mm:ss" then device,serial,channel,value of
// each group.
std::string CsvLine(const BinaryRecord& record);
// The bytes in upper-case hex, two digits each, no blanks.
std::string HexLine(std::string_view bytes);

// Prints one file's records to `out` and its problems to `err` (named
// `name`, each with its offset). True when every record is sound.
bool PrintFile(std::string_view name, std::string_view bytes, bool raw, std::ostream& out, std::ostream& err);

// The whole command: koral-trd [--raw] FILE... (and --help, --version),
// read by CLI11. Returns the exit status:
// 0 every record sound, 1 a bad record or a file that cannot be read,
// 2 a wrong command line.
int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace koral::trd
