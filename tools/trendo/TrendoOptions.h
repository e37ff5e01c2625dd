// The chart program's command line, read by CLI11: one description per
// option, the help text generated from them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/ValueText.h"

namespace koral::trendo {

struct TrendoOptions {
    std::vector<std::string> files;
    std::optional<bool> polish;  // --pl / --en; the locale's language otherwise
    bool followAll = false;      // --follow
    std::vector<std::pair<UnitKind, double>> limits;
    std::string screenshot;  // --screenshot PNG
    std::string pdf;         // --pdf PDF
    std::string title;       // --title TEXT
    std::string timeZone;    // --tz ZONE
    std::string view;        // --view FILE
};

// The unit and value of "--limit UNIT=VALUE" (C, °C, %, hPa or ppm; a decimal
// point or comma); nothing for any other text.
std::optional<std::pair<UnitKind, double>> ParseLimit(const std::string& text);

enum class OptionsOutcome {
    Run,    // the options are read: go on
    Done,   // --help or --version answered on `out`: exit 0
    Error,  // one line on `err`: exit 2
};

OptionsOutcome ParseTrendoOptions(const std::vector<std::string>& args, TrendoOptions& options, std::ostream& out,
                                  std::ostream& err);

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileRefused = 1;  // a named file could not be read or written
inline constexpr int kExitUsage = 2;        // the command line is wrong

}  // namespace koral::trendo
