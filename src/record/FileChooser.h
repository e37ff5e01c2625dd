// The rules of the recording file choosers: their filter strings and the
// extension a path without one gets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace koral {

struct FileFilter {
    std::string description;  // "Lista CSV (*.csv)"
    std::string pattern;      // "*.csv"
    // The extension the pattern names, without the dot ("csv"); empty for "*.*".
    std::string Extension() const;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// "Description|pattern|Description|pattern||" into its pairs; a trailing
// description without pattern is dropped.
std::vector<FileFilter> ParseFileFilters(std::string_view filters);

// The file name of `path` has an extension (a dot after its first character).
bool HasExtension(std::string_view path);

// `path` with "." + `extension` appended when its file name has none.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

// The binary chooser's filter (it has no number in the string table; a
// dialog text).
inline constexpr const char* kBinaryFileFilter = "Plik binarny (*.trd)|*.trd||";

}  // namespace koral
