// The byte substitution of the binary chart file: every byte of a record,
// trailer included, is replaced by its image before it is written, and a
// reader puts it back with the inverse. One table for every writer and reader
// of the format; docs/recording.md gives the rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace koral {

std::uint8_t ScrambleByte(std::uint8_t plain);
std::uint8_t DescrambleByte(std::uint8_t scrambled);

std::string ScrambleBytes(std::string_view plain);
std::string DescrambleBytes(std::string_view scrambled);

}  // namespace koral
