// The settings of a serial line, shared by the serial and the USB port.
#pragma once

namespace koral {

struct LineSettings {
    int baudRate = 9600;  // bits per second
    int dataBits = 3;     // 0 = 5 bits, 1 = 6, 2 = 7, 3 = 8
    int parity = 0;       // 0 = none, 1 = even, 2 = odd
    int stopBits = 0;     // 0 = one stop bit, 1 = two stop bits
    int flowControl = 1;  // 0 = leave as found, 1 = no handshake, DTR and RTS on, 2 = RTS/CTS

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// The line to the panel: 9600 bits per second, 8 data bits, no parity, one
// stop bit, no handshake with DTR and RTS held on; the same over both ports.
constexpr LineSettings kPanelLineSettings{9600, 3, 0, 0, 1};

// 0 when every field holds one of its values (and the baud rate is above 0),
// otherwise ERROR_INVALID_PARAMETER.
int CheckLineSettings(const LineSettings& settings);

}  // namespace koral
