// Where the program's read-only files live: the manual with its pictures and
// the English translation.
//
// A build keeps them beside the program. An installation keeps them where
// Debian keeps a package's data: a program installed as <prefix>/bin/koral
// finds them in <prefix>/share/koral (/usr/share/koral for the package).
#pragma once

#include <string>

namespace koral {

// The name of the data folder below <prefix>/share.
inline constexpr const char* kDataFolderName = "koral";

// The installed data folder of a program in `programFolder`: <prefix>/share/
// koral when the folder is <prefix>/bin, empty otherwise.
std::string InstalledDataFolder(const std::string& programFolder);

// The data folder of the program in `programFolder`: the installed one when
// it exists as a folder, else the program's own folder.
std::string DataFolderFor(const std::string& programFolder);

}  // namespace koral
