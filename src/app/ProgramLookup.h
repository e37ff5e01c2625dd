// Finding a program to start by its name, without a shell: in the program's
// own folder first, then in the absolute folders of PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace koral {

// The opener of links and files on the desktop.
inline constexpr std::string_view kDesktopOpener = "xdg-open";
// The maker's chart program, beside this program or on PATH.
inline constexpr std::string_view kChartProgram = "trendo";

// The path of the executable file `name` in `programFolder` (skipped when
// empty), else in the first folder of `pathVariable` that holds one. Relative
// and empty entries of PATH are skipped: they would make the current folder
// decide what runs. A name holding '/' is never looked up.
std::optional<std::string> FindProgram(std::string_view name, std::string_view programFolder,
                                       std::string_view pathVariable);

// The PATH of this process, empty when it has none.
std::string CurrentPathVariable();

}  // namespace koral
