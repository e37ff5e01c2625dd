// A date and time as the tests write one.
#pragma once

#include <cstdint>

#include "protocol/SystemTime.h"

namespace koral::test {

inline SystemTime DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

}  // namespace koral::test
