// Builds reply lines as the panel sends them: a body laid out by position,
// closed with a correct (or deliberately wrong) check byte and CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"

namespace koral::test {

// body + LRC + CR LF; `lrcDelta` != 0 spoils the check byte. A body whose
// last byte would be cut in half gets a '0' so the check byte stays aligned.
inline std::string WithLrc(const std::string& body, int lrcDelta = 0) {
    std::string line = body;
    std::size_t p = 0;
    while (p < line.size()) p += line[p] == ':' ? 1 : 2;
    if (p > line.size()) line += '0';
    AppendHexByte(line, static_cast<std::uint8_t>(LrcOf(line) + lrcDelta));
    line += "\r\n";
    return line;
}

// A body of `length` '0' characters starting with the request's reply prefix.
inline std::string ReplyBody(int request, std::size_t length) {
    std::string body(ReplyPrefixOf(request));
    body.resize(length, '0');
    return body;
}

// Writes `text` into `body` at `position`, growing it with '0' as needed.
inline void Put(std::string& body, std::size_t position, const std::string& text) {
    if (body.size() < position + text.size()) body.resize(position + text.size(), '0');
    body.replace(position, text.size(), text);
}

// `value` as `digits` upper-case hex digits.
inline std::string Hex(unsigned value, int digits) {
    std::string s;
    AppendHex(s, value, digits);
    return s;
}

// An identification reply: firmware (2.18 as 218), measurement error (digit
// 25), serial 0x1234, the Aster (digit 35 bit 3) and Borea (digit 34 bit 0)
// support flags.
inline std::string IdentLine(int firmware, bool measureError, bool aster, bool borea) {
    std::string body = ReplyBody(REQ_PANEL_IDENT, 36);
    Put(body, 14, Hex(static_cast<unsigned>(firmware / 100), 2) + Hex(static_cast<unsigned>(firmware % 100), 2));
    Put(body, 25, measureError ? "1" : "0");
    Put(body, 27, "1234");
    Put(body, 34, std::string(1, borea ? '1' : '0') + (aster ? '8' : '0'));
    return WithLrc(body);
}

}  // namespace koral::test
