#include "link/UsbTtyPanels.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "link/SysfsFiles.h"

namespace koral {

namespace {

// How many folders above a terminal's device its USB device is sought: a
// USB-serial port sits below its interface, which sits below the device; a
// CDC terminal's device is the interface itself.
constexpr int kUsbDeviceLevels = 3;

// The USB device a terminal belongs to: the nearest folder at or above its
// device that carries a vendor id. Empty for a terminal of another bus.
std::string UsbDeviceOf(const std::string& ttyDir) {
    std::string dir = sysfs::RealPath(ttyDir + "/device");
    for (int level = 0; level <= kUsbDeviceLevels && !dir.empty() && dir != "/"; ++level) {
        if (sysfs::Exists(dir + "/idVendor")) return dir;
        dir = sysfs::Parent(dir);
    }
    return {};
}

// Names compared with their runs of digits as numbers: "ttyUSB2" < "ttyUSB10".
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])) != 0) ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])) != 0) ++endB;
            // Leading zeros aside, the longer run is the larger number.
            std::string_view numberA(a.data() + i, endA - i);
            std::string_view numberB(b.data() + j, endB - j);
            while (numberA.size() > 1 && numberA.front() == '0') numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB.front() == '0') numberB.remove_prefix(1);
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

}  // namespace

bool ListUsbTtyPanels(const UsbTtyPaths& paths, std::vector<UsbTtyPanel>& panels) {
    panels.clear();
    const std::string classTty = paths.sysRoot + "/class/tty";
    DIR* dir = opendir(classTty.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string node = entry->d_name;
        if (node == "." || node == "..") continue;
        const std::string usbDevice = UsbDeviceOf(classTty + "/" + node);
        if (usbDevice.empty()) continue;
        if (sysfs::ReadAttribute(usbDevice + "/product") != kPanelUsbDescription) continue;
        panels.push_back({sysfs::ReadAttribute(usbDevice + "/serial"), node, paths.devDir + "/" + node});
    }
    closedir(dir);
    std::sort(panels.begin(), panels.end(),
              [](const UsbTtyPanel& a, const UsbTtyPanel& b) { return NaturalLess(a.node, b.node); });
    return true;
}

std::vector<UsbTtyPanel> UsbTtyCandidates(const std::vector<UsbTtyPanel>& panels, const std::string& serialNumber) {
    std::vector<UsbTtyPanel> candidates;
    for (const UsbTtyPanel& panel : panels) {
        if (serialNumber.empty() || panel.serialNumber == serialNumber) candidates.push_back(panel);
    }
    return candidates;
}

}  // namespace koral
