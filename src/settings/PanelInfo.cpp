/*
 * Builds the two texts of the panel information view from the decoded panel fields, taking every
 * label from the string table in the chosen interface language. PanelInfoText starts with the
 * firmware, serial number and memory lines and then adds optional lines, each guarded by its own
 * flags and firmware checks. ProbeInfoText returns one probe section. BarometerSensorName supplies
 * the sensor line, and an empty name from it also leaves that line out.
 */
#include "settings/PanelInfo.h"

#include <cmath>
#include <cstdio>

#include "protocol/Firmware.h"
#include "resources/StringTable.h"

namespace koral {
namespace {

// Pads to at least two digits, so 6 gives "06". A value of three or more digits is printed in
// full; 16 bytes hold any int.
std::string Two(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// The first %d of a format from the string table replaced by `value`.
std::string WithNumber(std::string_view format, int value) {
    // Only the first "%d" is replaced. A format without one comes back unchanged, and no other
    // specifier is expanded.
    std::string text(format);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

}  // namespace

// Codes 1 to 3 and 5 to 15 have names. Code 4, zero, negative codes and codes above 15 give an
// empty string.
std::string BarometerSensorName(int code) {
    switch (code) {
        case 1: return "XCX-Baro";
        case 2: return "PXM-1000";
        case 3: return "XCX-15";
        case 5: return "XCXL-004 D";
        case 6: return "XCX-00.3 D";
        case 7: return "XCXL-010 D";
        case 8: return "XCX-01 D";
        case 9: return "XCX-05 D";
        case 10: return "XCX-05 D";
        case 11: return "XCX-15 D";
        case 12: return "XCX-30 D";
        case 13: return "XCX-60 D";
        case 14: return "XCX-100 D";
        case 15: return "XCX-150 D";
        default: return {};
    }
}

std::string PanelInfoText(const CKoralDecoder& p, UiLanguage language) {
    const auto text = [language](int id) { return std::string(TextOf(id, language)); };
    // The version is split at the hundreds: 206 gives "2" and "06", so "2.06"; 260 gives "2.60".
    std::string info = text(IDS_INFO_PANEL_FIRMWARE) + " " + std::to_string(p.m_firmwareVersion / 100) + "." +
                       Two(p.m_firmwareVersion % 100) + "\n";
    info += text(IDS_INFO_SERIAL) + " " + std::to_string(p.m_panelSerial) + "\n";
    // The memory line has no trailing newline. Each optional line below starts with '\n' instead,
    // so the text never ends in a line break.
    info += WithNumber(TextOf(IDS_INFO_MEMORY_SIZE, language), p.m_memoryPages);
    // A non-finite pressure is printed as 0. "%.0f" rounds to whole hPa.
    if (p.m_noBarometer != 0 && p.m_pressureError == 0) {
        char pressure[32];
        std::snprintf(pressure, sizeof pressure, "%.0f", std::isfinite(p.m_pressure) ? p.m_pressure : 0.0);
        info += '\n' + text(IDS_INFO_DEFAULT_PRESSURE) + " " + pressure + " hPa";
    }
    const std::string sensor = BarometerSensorName(p.m_baroSensorType);
    // All three conditions must hold: a barometer present, firmware at least
    // kExtendedPressureFirmware, and a code with a name.
    if (p.m_baroPresent != 0 && p.m_firmwareVersion >= kExtendedPressureFirmware && !sensor.empty()) {
        info += '\n' + text(IDS_INFO_BARO_SENSOR) + " " + sensor;
    }
    // Both support lines also require firmware of at least kModemFirmware; below it, the support
    // flags are ignored.
    if (p.m_firmwareVersion >= kModemFirmware && p.m_printerSupport != 0) info += '\n' + text(IDS_INFO_PRINTER);
    if (p.m_firmwareVersion >= kModemFirmware && p.m_modemSupport != 0) info += '\n' + text(IDS_INFO_MODEM);
    return info;
}

std::string ProbeInfoText(const CKoralDecoder& p, UiLanguage language) {
    const auto text = [language](int id) { return std::string(TextOf(id, language)); };
    const auto serial = [&text](int number) { return text(IDS_INFO_SERIAL) + " " + std::to_string(number) + "\n"; };
    // The month is zero-padded to two digits and the year is printed as stored. The line ends with
    // '\n', so each probe section ends with one.
    const auto calibration = [&text](int month, int year) {
        return text(IDS_INFO_CALIBRATION) + " " + Two(month) + "-" + std::to_string(year) + "\n";
    };
    // The Aster takes precedence. When its absent flag is 0, the Borea fields are not looked at.
    if (p.m_asterAbsent == 0) {
        return text(IDS_INFO_ASTER) + serial(p.m_asterSerial) + text(IDS_INFO_VERSION) + " p" +
               std::to_string(p.m_asterVersion) + "\n" + calibration(p.m_asterCalMonth, p.m_asterCalYear);
    }
    if (p.m_boreaAbsent == 0)
        return text(IDS_INFO_BOREA) + serial(p.m_boreaSerial) + calibration(p.m_boreaCalMonth, p.m_boreaCalYear);
    return {};
}

}  // namespace koral
