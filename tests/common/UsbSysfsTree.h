// A folder tree that looks like sysfs and /dev to the USB panel listing: USB
// adapters with their product string and serial number, their terminals
// under class/tty, and device nodes that are links to pseudo-terminals.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/TempFolder.h"
#include "link/UsbTtyPanels.h"

namespace koral::test {

class CUsbSysfsTree {
public:
    CUsbSysfsTree() {
        std::filesystem::create_directories(Sys() / "class/tty");
        std::filesystem::create_directories(Dev());
    }

    UsbTtyPaths Paths() const { return UsbTtyPaths{Sys().string(), Dev().string()}; }

    // A USB-serial adapter at bus position `position` ("1-2") with its
    // strings (an empty serial number: no serial file), serving terminal
    // `node` whose device node is a link to `target` (a pseudo-terminal).
    void AddUsbSerial(const std::string& node, const std::string& position, const std::string& product,
                      const std::string& serial, const std::string& target) {
        const std::filesystem::path usbDevice = Sys() / "devices/pci0000:00/usb1" / position;
        WriteAttribute(usbDevice / "idVendor", "0403");
        WriteAttribute(usbDevice / "product", product);
        if (!serial.empty()) WriteAttribute(usbDevice / "serial", serial);
        // The port sits below the interface, the terminal below the port.
        const std::filesystem::path port = usbDevice / (position + ":1.0") / node;
        AddTerminal(node, port, target);
    }

    // A CDC terminal: its device is the USB interface itself.
    void AddCdc(const std::string& node, const std::string& position, const std::string& product,
                const std::string& serial, const std::string& target) {
        const std::filesystem::path usbDevice = Sys() / "devices/pci0000:00/usb1" / position;
        WriteAttribute(usbDevice / "idVendor", "1d50");
        WriteAttribute(usbDevice / "product", product);
        if (!serial.empty()) WriteAttribute(usbDevice / "serial", serial);
        AddTerminal(node, usbDevice / (position + ":1.0"), target);
    }

    // A terminal of another bus (a built-in UART), or with `device` empty one
    // without hardware (a virtual console).
    void AddOther(const std::string& node, const std::string& device) {
        if (device.empty()) {
            std::filesystem::create_directories(Sys() / "class/tty" / node);
            return;
        }
        AddTerminal(node, Sys() / "devices" / device, "/dev/null");
    }

    // The adapter of `node` unplugged: its terminal and device node are gone.
    void Unplug(const std::string& node) {
        std::filesystem::remove_all(Sys() / "class/tty" / node);
        std::filesystem::remove(Dev() / node);
    }

    std::filesystem::path Sys() const { return m_folder.Path() / "sys"; }
    std::filesystem::path Dev() const { return m_folder.Path() / "dev"; }

private:
    static void WriteAttribute(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text << "\n";
    }

    void AddTerminal(const std::string& node, const std::filesystem::path& device, const std::string& target) {
        std::filesystem::create_directories(device / "tty" / node);
        const std::filesystem::path entry = Sys() / "class/tty" / node;
        std::filesystem::remove_all(entry);
        std::filesystem::create_directory_symlink(device / "tty" / node, entry);
        std::filesystem::create_directory_symlink(device, device / "tty" / node / "device");
        std::filesystem::remove(Dev() / node);
        std::filesystem::create_symlink(target, Dev() / node);
    }

    TempFolder m_folder;
};

}  // namespace koral::test
