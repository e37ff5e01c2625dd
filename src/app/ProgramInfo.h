// What the about box and the promotion tell about the program and its maker.
#pragma once

#include <string>
#include <string_view>

namespace koral {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 33;

// The maker's addresses the links of the about box and the promotion open.
inline constexpr std::string_view kMakerEmail = "koral@metrona.example";
inline constexpr std::string_view kMakerHomePage = "https://www.metrona.example/";
inline constexpr std::string_view kVelmoPage = "https://www.metrona.example/velmo/";

// The e-mail link's target.
std::string MailtoTarget(std::string_view address);

// `format` with its "%d" and "%02d" conversions filled in order with the
// version's major and minor number; other text is kept as it is.
std::string FormatVersionLine(std::string_view format, int major, int minor);

}  // namespace koral
