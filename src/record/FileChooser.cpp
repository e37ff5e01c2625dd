/*
 * Splits chooser filter strings into description and pattern pairs, and gives a default extension
 * to paths that have none.
 */
#include "record/FileChooser.h"

namespace koral {

std::string FileFilter::Extension() const {
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string extension = pattern.substr(dot + 1);
    // A pattern with a wildcard or ";" after its last dot gives no extension, so "*.*" gives an
    // empty one.
    if (extension.empty() || extension.find_first_of("*?;") != std::string::npos) return {};
    return extension;
}

std::vector<FileFilter> ParseFileFilters(std::string_view filters) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filters.size()) {
        const std::size_t bar = filters.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filters.size() : bar;
        parts.emplace_back(filters.substr(start, end - start));
        start = end + 1;
    }
    std::vector<FileFilter> result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // "A|*.a||" splits into "A", "*.a" and "", and the pair loop drops the odd empty part.
        // Reading stops at the first pair that is empty on both sides.
        if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
        result.push_back(FileFilter{parts[i], parts[i + 1]});
    }
    return result;
}

bool HasExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only "/" separates directories, and a leading dot is not an extension, so ".profile" has
    // none.
    return dot != std::string_view::npos && dot > 0;
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
    if (path.empty() || extension.empty() || HasExtension(path)) return path;
    return path + "." + std::string(extension);
}

}  // namespace koral
