#include "link/ComPortEnumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "link/SysfsFiles.h"

namespace koral {

namespace {

using sysfs::BaseName;
using sysfs::Exists;
using sysfs::IsDirectory;
using sysfs::NearestAttribute;
using sysfs::Parent;
using sysfs::ReadAttribute;
using sysfs::RealPath;

// How many directory levels above a tty's device the USB strings are sought:
// a USB-serial port sits below its interface, which sits below the device.
constexpr int kUsbStringLevels = 3;

// What sysfs says about a device node name.
struct SysfsPort {
    bool listed = false;   // a hardware tty the kernel knows
    bool present = false;  // ... with a device behind it
    std::string description;
    bool builtIn = false;  // described by its driver, not by USB strings
};

SysfsPort LookUpSysfs(const ComPortPaths& paths, const std::string& node) {
    SysfsPort port;
    const std::string ttyDir = paths.sysClassTty + "/" + node;
    const std::string device = RealPath(ttyDir + "/device");
    if (device.empty()) {
        return port;  // unknown, or a virtual terminal without hardware
    }
    port.listed = true;
    // A serial-core port slot the kernel reserved without finding a UART.
    port.present = ReadAttribute(ttyDir + "/type") != "0";
    if (!port.present) {
        return port;
    }
    const std::string product = NearestAttribute(device, "product", kUsbStringLevels);
    const std::string usbInterface = NearestAttribute(device, "interface", kUsbStringLevels);
    if (!product.empty()) {
        port.description = product;
        if (!usbInterface.empty() && usbInterface != product) {
            port.description += " - " + usbInterface;
        }
    } else if (!usbInterface.empty()) {
        port.description = usbInterface;
    } else {
        const std::string driver = RealPath(device + "/driver");
        port.description = driver.empty() ? std::string() : BaseName(driver);
        port.builtIn = !driver.empty();
    }
    port.description = TrimComSuffix(port.description);
    return port;
}

// A device outside sysfs: present when it is a terminal that opens, or a
// character device that exists but is held by someone else.
bool ProbeDevice(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    }
    bool present = isatty(fd) != 0;
    serial_struct serial{};
    if (present && ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type == PORT_UNKNOWN) {
        present = false;
    }
    ::close(fd);
    return present;
}

// Whether `path`, once resolved, is a node directly in the device folder;
// gives its name.
bool NodeInDevDir(const std::string& resolvedPath, const std::string& resolvedDevDir, std::string& node) {
    if (resolvedPath.empty() || resolvedDevDir.empty() || Parent(resolvedPath) != resolvedDevDir) {
        return false;
    }
    node = BaseName(resolvedPath);
    return true;
}

// The COM numbers bound in the ports folder, with the path of their entry.
std::map<int, std::string> ReadPortsFolder(const std::string& portsDir) {
    std::map<int, std::string> entries;
    DIR* dir = opendir(portsDir.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (const dirent* entry = readdir(dir)) {
        const int number = ComNumberFromName(entry->d_name);
        if (number > 0) {
            entries[number] = portsDir + "/" + entry->d_name;
        }
    }
    closedir(dir);
    return entries;
}

}  // namespace

std::string TrimComSuffix(const std::string& description) {
    // " (COM" + at least one digit + ")"
    if (description.size() < 7 || description.back() != ')') {
        return description;
    }
    size_t digits = description.size() - 1;
    while (digits > 0 && description[digits - 1] >= '0' && description[digits - 1] <= '9') {
        --digits;
    }
    const size_t digitCount = description.size() - 1 - digits;
    if (digitCount == 0 || digits < 5 || description.compare(digits - 5, 5, " (COM") != 0) {
        return description;
    }
    return description.substr(0, digits - 5);
}

std::string FormatComEntry(const ComPortInfo& port) {
    std::string entry = "COM" + std::to_string(port.number);
    if (!port.description.empty()) {
        entry += " (" + port.description + ")";
    }
    return entry;
}

std::vector<ComPortInfo> EnumerateComPorts(const ComPortPaths& paths, const std::atomic<bool>* stop) {
    const bool sysfsAvailable = IsDirectory(paths.sysClassTty);
    const std::string devDir = RealPath(paths.devDir);
    const std::map<int, std::string> bound = ReadPortsFolder(paths.portsDir);

    std::vector<ComPortInfo> ports;
    for (int number = 1; number <= kComNumberLast; ++number) {
        if (stop != nullptr && stop->load()) break;
        std::string device;
        const auto entry = bound.find(number);
        const bool isBound = entry != bound.end();
        if (isBound) {
            device = RealPath(entry->second);
            if (device.empty()) {
                continue;  // a dangling binding
            }
        } else if (number <= kComTableLast) {
            device = paths.devDir + "/" + FixedComNodeName(number);
        } else {
            continue;
        }

        std::string node;
        const bool inDevDir = isBound ? NodeInDevDir(device, devDir, node) : (node = FixedComNodeName(number), true);
        if (sysfsAvailable && inDevDir) {
            const SysfsPort sysfs = LookUpSysfs(paths, node);
            if (sysfs.listed) {
                if (sysfs.present && Exists(device)) {
                    ports.push_back({number, sysfs.description, sysfs.builtIn});
                }
                continue;
            }
            if (!isBound) {
                continue;  // the kernel does not know this table node
            }
        }
        if (ProbeDevice(device)) {
            ports.push_back({number, {}});
        }
    }
    return ports;
}

std::vector<ComPortInfo> EnumerateComPorts() { return EnumerateComPorts(DefaultComPortPaths()); }

}  // namespace koral
