/*
 * Picks and prepares the folder of the settings file. GatherSettingsFolderFacts reads write
 * access, the /usr test and the environment; ChooseSettingsFolder turns those facts into a path
 * without touching the system; SettingsFolderFor joins both and creates a chosen configuration
 * folder with mode 0700.
 */
#include "platform/SettingsFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace koral {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFromPasswordDatabase() {
    // sysconf returns -1 when the limit is indeterminate, and the buffer then falls back to 16384
    // bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, no entry for the effective user or no home field all give an empty home,
    // which ChooseSettingsFolder treats as unknown.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ChooseSettingsFolder(const SettingsFolderFacts& facts) {
    if (facts.programFolderWritable && !facts.programFolderInstalled) return facts.programFolder;
    // A relative XDG_CONFIG_HOME is invalid and ignored: it would depend on
    // the folder the program happens to be started from.
    if (!facts.xdgConfigHome.empty() && facts.xdgConfigHome.front() == '/') return facts.xdgConfigHome + "/koral";
    if (!facts.home.empty() && facts.home.front() == '/') {
        // A home of "/" becomes empty, so the result is "/.config/koral" rather than
        // "//.config/koral".
        const std::string home = facts.home == "/" ? std::string() : facts.home;
        return home + "/.config/koral";
    }
    return facts.programFolder;
}

std::string ThisProgramFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink does not 0-terminate, so the returned length bounds the copy; a failure gives ".".
    if (length <= 0) return ".";
    const std::string exe(path.data(), static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    // A program directly in / gives "/" rather than an empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

SettingsFolderFacts GatherSettingsFolderFacts(const std::string& programFolder) {
    SettingsFolderFacts facts;
    facts.programFolder = programFolder;
    facts.programFolderWritable = access(programFolder.c_str(), W_OK) == 0;
    facts.programFolderInstalled = programFolder == "/usr" || programFolder.starts_with("/usr/");
    facts.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    facts.home = Environment("HOME");
    if (facts.home.empty()) facts.home = HomeFromPasswordDatabase();
    return facts;
}

std::string SettingsFolderFor(const std::string& programFolder) {
    const std::string folder = ChooseSettingsFolder(GatherSettingsFolderFacts(programFolder));
    // The program folder is returned as given and never created.
    if (folder != programFolder) MakePrivateFolders(folder);
    return folder;
}

std::string PortsFolderFor(const std::string& programFolder) { return SettingsFolderFor(programFolder) + "/ports"; }

bool MakePrivateFolders(const std::string& path) {
    if (path.empty()) return false;
    // Each missing component in turn, from the top; an existing one is kept
    // with the permissions it has.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // Any existing component passes as EEXIST, even a file; the final IsFolder test decides
        // the result.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(path);
}

}  // namespace koral
