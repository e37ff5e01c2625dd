// Translation between LineSettings and the terminal attributes of a device.
#pragma once

#include <termios.h>

#include "link/LineSettings.h"

namespace koral {

// The DTR and RTS lines as the device reports them; `known` is false on a
// device without modem lines (a pseudo-terminal), whose lines count as raised.
struct ModemLines {
    bool known = false;
    bool dtr = false;
    bool rts = false;
};

// Bits per second of a termios speed constant; 0 for B0 or an unknown value.
int BaudRateFromSpeed(speed_t speed);
// The termios speed constant of a rate; B0 when the rate has none.
speed_t SpeedFromBaudRate(int baudRate);

// Reads the settings of a device. Settings that LineSettings cannot express
// give ERROR_INVALID_PARAMETER: mark or space parity (CMSPAR set, with or
// without PARENB), and one and a half stop bits (two stop bits with 5-bit
// characters, which a UART sends as 1.5).
// Flow control reads as 1 when DTR and RTS are raised without a handshake, 2
// for the RTS/CTS handshake with DTR raised, 0 otherwise.
int LineSettingsFromTermios(const termios& attributes, const ModemLines& lines, LineSettings& settings);

// Writes the settings into `attributes` for a binary line: no echo, no line
// editing, no character translation, no software handshake, no parity check,
// receiver on and modem status lines ignored. Flow control 0 leaves the
// handshake flag as found. Returns ERROR_INVALID_PARAMETER for values outside
// LineSettings, for a baud rate without a termios speed and for 5 data bits
// with two stop bits; `attributes` is then unchanged.
int ApplyLineSettings(const LineSettings& settings, termios& attributes);

}  // namespace koral
