/*
 * Looks a program up by plain name without a shell: the program folder first, then PATH. A hit
 * must be a regular file this process may execute.
 */
#include "app/ProgramLookup.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace koral {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> InFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // Callers pass only non-empty folders, which back() needs.
    if (path.back() != '/') path += '/';
    path += name;
    if (IsExecutableFile(path)) return path;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view name, std::string_view programFolder,
                                       std::string_view pathVariable) {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    if (!programFolder.empty()) {
        if (auto found = InFolder(programFolder, name)) return found;
    }
    std::size_t start = 0;
    // The "<=" visits the entry after a trailing ':' too. "/usr/bin:" yields "/usr/bin" and an
    // empty entry, which is skipped. An empty PATH yields one empty entry.
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string_view::npos) end = pathVariable.size();
        const std::string_view folder = pathVariable.substr(start, end - start);
        // Only absolute folders are searched.
        if (!folder.empty() && folder.front() == '/') {
            if (auto found = InFolder(folder, name)) return found;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// An unset PATH leaves only the program folder to search.
std::string CurrentPathVariable() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? std::string(path) : std::string();
}

}  // namespace koral
