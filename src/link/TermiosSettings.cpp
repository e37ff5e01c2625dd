/*
 * Maps between the termios flag words of a device and the numeric codes of LineSettings: data bits
 * 0 to 3 for 5 to 8 bits, stop bits 0 or 1 for one or two, and parity 0 none, 1 even, 2 odd.
 * Speeds go through a table of termios constants paired with their rates, which is searched
 * linearly in both directions. Reading refuses settings the codes cannot carry. Writing also turns
 * the line binary and raw.
 */
#include "link/TermiosSettings.h"

#include <array>
#include <cstddef>
#include <utility>

#include "link/LinkErrors.h"

namespace koral {

namespace {

// B0 pairs with 0, so an unsupported rate maps to B0, which ApplyLineSettings then refuses, and a
// speed of B0 reads back as rate 0.
constexpr std::array<std::pair<speed_t, int>, 31> kSpeeds{{
    {B50, 50},
    {B75, 75},
    {B110, 110},
    {B134, 134},
    {B150, 150},
    {B200, 200},
    {B300, 300},
    {B600, 600},
    {B1200, 1200},
    {B1800, 1800},
    {B2400, 2400},
    {B4800, 4800},
    {B9600, 9600},
    {B19200, 19200},
    {B38400, 38400},
    {B57600, 57600},
    {B115200, 115200},
    {B230400, 230400},
    {B460800, 460800},
    {B500000, 500000},
    {B576000, 576000},
    {B921600, 921600},
    {B1000000, 1000000},
    {B1152000, 1152000},
    {B1500000, 1500000},
    {B2000000, 2000000},
    {B2500000, 2500000},
    {B3000000, 3000000},
    {B3500000, 3500000},
    {B4000000, 4000000},
    {B0, 0},
}};

// Indexed by the data-bits code: code 3 selects CS8.
constexpr std::array<tcflag_t, 4> kCharacterSizes{CS5, CS6, CS7, CS8};

}  // namespace

int BaudRateFromSpeed(speed_t speed) {
    for (const auto& [constant, rate] : kSpeeds) {
        if (constant == speed) {
            return rate;
        }
    }
    return 0;
}

speed_t SpeedFromBaudRate(int baudRate) {
    for (const auto& [constant, rate] : kSpeeds) {
        if (rate == baudRate) {
            return constant;
        }
    }
    return B0;
}

int LineSettingsFromTermios(const termios& attributes, const ModemLines& lines, LineSettings& settings) {
    const tcflag_t cflag = attributes.c_cflag;
    LineSettings result;
    result.baudRate = BaudRateFromSpeed(cfgetospeed(&attributes));

    result.dataBits = 0;
    for (std::size_t i = 0; i < kCharacterSizes.size(); ++i) {
        if ((cflag & CSIZE) == kCharacterSizes[i]) {
            result.dataBits = static_cast<int>(i);
        }
    }
    result.stopBits = (cflag & CSTOPB) != 0 ? 1 : 0;
    if (result.stopBits == 1 && result.dataBits == 0) {
        return ERROR_INVALID_PARAMETER;  // one and a half stop bits
    }

    // Stick parity (mark or space) counts as selected whenever CMSPAR is set:
    // a pseudo-terminal keeps that selection but always drops PARENB, having
    // no parity bits to make.
    if ((cflag & CMSPAR) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    if ((cflag & PARENB) == 0) {
        result.parity = 0;
    } else {
        result.parity = (cflag & PARODD) != 0 ? 2 : 1;
    }

    // The lines of a device without modem lines count as raised. Example: a pseudo-terminal
    // without CRTSCTS reads as flow control 1, and a real port with CRTSCTS and DTR dropped reads
    // as 0.
    const bool dtr = !lines.known || lines.dtr;
    const bool rts = !lines.known || lines.rts;
    if ((cflag & CRTSCTS) != 0) {
        result.flowControl = dtr ? 2 : 0;
    } else {
        result.flowControl = dtr && rts ? 1 : 0;
    }
    settings = result;
    return 0;
}

int ApplyLineSettings(const LineSettings& settings, termios& attributes) {
    if (CheckLineSettings(settings) != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // A rate missing from the table comes back as B0 and is refused here, as is 5 data bits with
    // the stop-bit code 1.
    const speed_t speed = SpeedFromBaudRate(settings.baudRate);
    if (speed == B0 || (settings.dataBits == 0 && settings.stopBits == 1)) {
        return ERROR_INVALID_PARAMETER;
    }
    // Starting from the caller's attributes keeps every flag not touched below, such as the
    // handshake flag under flow control 0.
    termios result = attributes;
    cfsetispeed(&result, speed);
    cfsetospeed(&result, speed);

    // A binary line: every byte passes unchanged in both directions.
    result.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                             IXANY | INPCK | IUCLC | IMAXBEL);
    // IGNPAR drops bytes with framing or parity errors instead of passing them in.
    result.c_iflag |= IGNPAR;
    result.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    result.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With the device opened non-blocking, MIN 1 makes a read without data
    // fail with EAGAIN, so that 0 bytes means only the end of the line.
    result.c_cc[VMIN] = 1;
    result.c_cc[VTIME] = 0;

    // All size, parity and stop-bit flags are cleared first, so no bit of the previous settings
    // survives. For example, 7E2 becomes CS7, PARENB and CSTOPB only.
    result.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    result.c_cflag |= kCharacterSizes[static_cast<std::size_t>(settings.dataBits)] | CREAD | CLOCAL;
    if (settings.parity != 0) {
        result.c_cflag |= PARENB;
        if (settings.parity == 2) {
            result.c_cflag |= PARODD;
        }
    }
    if (settings.stopBits == 1) {
        result.c_cflag |= CSTOPB;
    }
    // Flow control 1 (DTR and RTS raised, no handshake) clears the hardware handshake, and 2 sets
    // it.
    if (settings.flowControl == 1) {
        result.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    } else if (settings.flowControl == 2) {
        result.c_cflag |= CRTSCTS;
    }
    attributes = result;
    return 0;
}

}  // namespace koral
