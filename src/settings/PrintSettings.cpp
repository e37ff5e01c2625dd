/*
 * Packs and unpacks the print options word, and derives the recorder and the two external-device
 * bytes.
 */
#include "settings/PrintSettings.h"

#include <algorithm>

namespace koral {

CPrintOptions UnpackPrintOptions(int word) {
    CPrintOptions options;
    options.printer = (word & 0x01) ? PrinterType::TeklaR : PrinterType::Tekla;
    // For example, word 0x04 has bits 1-2 equal to 2, so the spacing is 3.
    options.lineSpacing = ((word >> 1) & 0x03) + 1;
    options.sensorLine = (word & 0x08) != 0;
    // Bit 4 is tested first, so both bits set read as Memory. Neither bit set keeps
    // MemoryAndPrinter.
    if (word & 0x10) {
        options.recording = PrintRecording::Memory;
    } else if (word & 0x20) {
        options.recording = PrintRecording::Printer;
    }
    options.dateFormat = static_cast<PrintDateFormat>((word >> 6) & 0x03);
    return options;
}

std::uint16_t PackPrintOptions(const CPrintOptions& options) {
    unsigned word = 0;
    if (options.printer == PrinterType::TeklaR) word |= 0x01;
    // The clamp keeps the two-bit field from spilling into bit 3. A spacing of 7 is written as 4.
    word |= static_cast<unsigned>(std::clamp(options.lineSpacing, 1, 4) - 1) << 1;
    if (options.sensorLine) word |= 0x08;
    if (options.recording == PrintRecording::Memory) word |= 0x10;
    if (options.recording == PrintRecording::Printer) word |= 0x20;
    word |= static_cast<unsigned>(options.dateFormat) << 6;
    return static_cast<std::uint16_t>(word);
}

ExternalRecorder ExternalRecorderOf(int byteD) {
    // Bit 1 is tested first, so byte 3 reads as Modem.
    if (byteD & 0x02) return ExternalRecorder::Modem;
    if (byteD & 0x01) return ExternalRecorder::Printer;
    return ExternalRecorder::None;
}

CExternalDevicesWrite ExternalDevicesWriteOf(ExternalRecorder recorder, int oldD, int oldF) {
    CExternalDevicesWrite write;
    write.byteD = recorder == ExternalRecorder::Modem ? 2 : recorder == ExternalRecorder::Printer ? 1 : 0;
    // byteF is chosen so that byteD+byteF equals oldD+oldF modulo 256, and the double modulo keeps
    // a negative difference in range. For example, oldD 1, oldF 0 and Modem give -1, so 255; then
    // 2+255 = 257, which is 1 modulo 256.
    write.byteF = static_cast<std::uint8_t>(((oldD + oldF - write.byteD) % 256 + 256) % 256);
    return write;
}

}  // namespace koral
