// "Opcje drukowania" (the print options word) and "Opcje urządzeń
// zewnętrznych" (which recorder the panel serves, with its check byte).
#pragma once

#include <cstdint>

#include "protocol/Firmware.h"

namespace koral {

enum class PrinterType { Tekla, TeklaR };
enum class PrintRecording { MemoryAndPrinter, Memory, Printer };  // "Pamięć + Drukarka", "Pamięć", "Drukarka"
enum class PrintDateFormat { DayMonthYear4, Year4MonthDay, DayMonthYear2, Year2MonthDay };

// Bit 0 printer type, bits 1-2 line spacing - 1, bit 3 sensor line, bits
// 4-5 recording device (bit 4 wins over bit 5 when reading), bits 6-7 date
// format; bits 8-15 are written as 0.
struct CPrintOptions {
    PrinterType printer = PrinterType::Tekla;
    int lineSpacing = 1;  // 1 .. 4
    bool sensorLine = false;
    PrintRecording recording = PrintRecording::MemoryAndPrinter;
    PrintDateFormat dateFormat = PrintDateFormat::DayMonthYear4;

    bool operator==(const CPrintOptions&) const = default;
};

CPrintOptions UnpackPrintOptions(int word);
std::uint16_t PackPrintOptions(const CPrintOptions& options);

// External devices: byte 0x0D picks the recorder (bit 1 modem, else bit 0
// printer), byte 0x0F keeps the sum of the two bytes unchanged.
enum class ExternalRecorder { None, Printer, Modem };

ExternalRecorder ExternalRecorderOf(int byteD);

struct CExternalDevicesWrite {
    std::uint8_t byteD = 0;
    std::uint8_t byteF = 0;
};

// The two bytes for the chosen recorder, from the bytes read.
CExternalDevicesWrite ExternalDevicesWriteOf(ExternalRecorder recorder, int oldD, int oldF);

}  // namespace koral
