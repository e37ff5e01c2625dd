#include "link/ComPortNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/SettingsFolder.h"

namespace koral {

std::string DefaultPortsDir() {
    const char* configured = std::getenv("KORAL_PORTS_DIR");
    if (configured != nullptr && configured[0] != '\0') {
        return configured;
    }
    return PortsFolderFor(ThisProgramFolder());
}

ComPortPaths DefaultComPortPaths() {
    ComPortPaths paths;
    paths.portsDir = DefaultPortsDir();
    return paths;
}

std::string FixedComNodeName(int number) {
    if (number < 1 || number > kComTableLast) {
        return {};
    }
    static constexpr std::array<const char*, 3> kGroups{"ttyS", "ttyUSB", "ttyACM"};
    const int index = number - 1;
    return kGroups[static_cast<size_t>(index / kComTableGroupSize)] + std::to_string(index % kComTableGroupSize);
}

std::string ComEntryPath(const ComPortPaths& paths, int number) {
    return paths.portsDir + "/COM" + std::to_string(number);
}

std::string ResolveComDevice(const ComPortPaths& paths, int number) {
    if (number < 1) {
        return {};
    }
    const std::string entry = ComEntryPath(paths, number);
    struct stat info {};
    if (lstat(entry.c_str(), &info) == 0) {
        return entry;
    }
    const std::string node = FixedComNodeName(number);
    return node.empty() ? std::string() : paths.devDir + "/" + node;
}

std::string ResolveComDevice(int number) { return ResolveComDevice(DefaultComPortPaths(), number); }

int ComNumberFromName(const std::string& name) {
    if (name.size() < 4 || name.size() > 7 || name.compare(0, 3, "COM") != 0 || name[3] == '0') {
        return 0;
    }
    int number = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number <= kComNumberLast ? number : 0;
}

}  // namespace koral
