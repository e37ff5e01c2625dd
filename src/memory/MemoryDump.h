// The diagnostic dump of the raw logger memory, written after a download
// when the program was started with the "memdump" option.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace koral {

// The file name, in the current directory.
inline constexpr const char* kMemoryDumpFileName = "__memdump.txt";

// The dump's text: every byte as two upper-case hex digits and a blank, a
// line end (CR LF, as every text file of the program) after every 256th byte.
std::string MemoryDumpText(std::span<const std::uint8_t> bytes);

// Writes the dump to `path`, replacing an older file. False when the file
// cannot be created or written completely (the window then shows string 214;
// decoding goes on either way).
bool WriteMemoryDump(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace koral
