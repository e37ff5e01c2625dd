/*
 * Turns a byte span into upper-case hex text and writes it in binary mode, so the CR LF line ends
 * reach the file unchanged.
 */
#include "memory/MemoryDump.h"

#include <cstdio>

namespace koral {

std::string MemoryDumpText(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte plus size/128, two per full 256-byte line, plus 2; e.g. 512 bytes
    // reserve 1542 and use 1540.
    text.reserve(bytes.size() * 3 + bytes.size() / 128 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
        text += ' ';
        if ((i + 1) % 256 == 0) text += "\r\n";
    }
    return text;
}

bool WriteMemoryDump(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const std::string text = MemoryDumpText(bytes);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace koral
