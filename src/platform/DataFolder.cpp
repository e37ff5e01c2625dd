/*
 * Maps a program folder to its data folder: a trailing /bin becomes /share/ plus kDataFolderName,
 * and DataFolderFor uses that path only when stat finds a directory there.
 */
#include "platform/DataFolder.h"

#include <sys/stat.h>

namespace koral {

std::string InstalledDataFolder(const std::string& programFolder) {
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are gone by now, a lone "/" excepted, so "/usr/bin/" gives
    // "/usr/share/koral", "/bin" gives "/share/koral" and "/usr/binx" gives empty.
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder.compare(slash, std::string::npos, "/bin") != 0) return {};
    return folder.substr(0, slash) + "/share/" + kDataFolderName;
}

std::string DataFolderFor(const std::string& programFolder) {
    const std::string installed = InstalledDataFolder(programFolder);
    struct stat info {};
    if (!installed.empty() && stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return installed;
    return programFolder;
}

}  // namespace koral
