/*
 * Thin wrappers over stat, realpath and file streams that turn every failure into false or an
 * empty string, so callers walking sysfs test results rather than handle errors.
 */
#include "link/SysfsFiles.h"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace koral::sysfs {

bool Exists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as missing.
    return stat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RealPath(const std::string& path) {
    std::array<char, PATH_MAX> resolved{};
    if (realpath(path.c_str(), resolved.data()) == nullptr) {
        return {};
    }
    return resolved.data();
}

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    // No slash or only a leading one gives the root: "ttyUSB0" and "/sys" both give "/", while
    // "/sys/bus" gives "/sys".
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadAttribute(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return {};
    }
    // getline has already dropped the newline; this also strips spaces, tabs and a carriage return
    // at the end.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

std::string NearestAttribute(std::string dir, const char* name, int levels) {
    // With levels 0 only dir is checked; with levels 2 its parent and grandparent are checked too.
    // The root itself is never checked.
    for (int level = 0; level <= levels && dir != "/"; ++level) {
        if (Exists(dir + "/" + name)) {
            // A file that exists but cannot be read gives an empty string here, and the search
            // does not go on upward.
            return ReadAttribute(dir + "/" + name);
        }
        dir = Parent(dir);
    }
    return {};
}

}  // namespace koral::sysfs
