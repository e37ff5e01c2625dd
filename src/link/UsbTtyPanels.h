// The panels on USB as the kernel's own driver serves them: the adapter of
// each panel is a terminal (/dev/ttyUSBn) whose USB device sysfs describes
// with its product string and serial number. The USB port goes this way when
// the D2XX library is not installed.
#pragma once

#include <string>
#include <vector>

namespace koral {

// The product description of the panel's USB chip.
constexpr const char* kPanelUsbDescription = "Panel Koral, Metrona";

// Where the listing looks. Tests point both at trees of their own.
struct UsbTtyPaths {
    std::string sysRoot = "/sys";  // sysfs; its class/tty lists the terminals
    std::string devDir = "/dev";   // the terminals' device nodes, by name
};

struct UsbTtyPanel {
    std::string serialNumber;  // empty when the chip has none
    std::string node;          // "ttyUSB0"
    std::string devicePath;    // the node in the device folder
    friend bool operator==(const UsbTtyPanel&, const UsbTtyPanel&) = default;
};

// Every terminal whose USB device has the product string exactly
// kPanelUsbDescription (case included), in the order of their names with
// numbers compared as numbers (ttyUSB2 before ttyUSB10). Terminals of other
// devices, and terminals without hardware, are left out. False when the
// terminal list cannot be read (no sysfs); `panels` is then empty.
bool ListUsbTtyPanels(const UsbTtyPaths& paths, std::vector<UsbTtyPanel>& panels);

// The panels a port bound to `serialNumber` may open, in the listing's order:
// the one with that serial number, or every panel when it is empty.
std::vector<UsbTtyPanel> UsbTtyCandidates(const std::vector<UsbTtyPanel>& panels, const std::string& serialNumber);

}  // namespace koral
