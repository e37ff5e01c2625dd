/*
 * Writes chart records as stamp, groups and trailer text, and reads a whole file back as a list of
 * stretches. Writing goes through RecordBody, then ComputeCheckBytes over that body; PlainRecord
 * then appends "@" and both check bytes, and EncodeBinaryRecord scrambles the result. Reading
 * descrambles the whole file first. ReadBinaryRecords then walks it with ParseRecordAt, which
 * judges the record at one offset as parsed, broken or incomplete, and ReadBinaryRecords compares
 * the check bytes itself. Offsets into the descrambled text are file offsets because the
 * scrambling maps each byte to one byte.
 */
#include "record/BinaryRecord.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "record/ByteScrambler.h"

namespace koral {
namespace {

constexpr std::size_t kStampLength = 14;
// No writer makes a record anywhere near this long (six groups at most); a
// limit keeps the search for the next record after damage linear.
constexpr std::size_t kMaxRecordLength = 4096;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only an optional minus followed by digits passes; "", "-", "+1" and " 1" give nothing, and a
// number too large for int gives nothing through from_chars's error code.
std::optional<int> ParseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t digits = text.front() == '-' ? 1 : 0;
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal number with an optional minus sign and an optional full stop.
bool IsDecimalNumber(std::string_view text) {
    // Accepts "12", "-0.5", ".5" and "5."; refuses "", "-", "." and "1.2.3".
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// The caller has already checked that these bytes are digits; "20261214" read at 0 with length 4
// gives 2026.
int StampField(std::string_view stamp, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (stamp[i] - '0');
    return value;
}

// Needs exactly five comma-separated fields, as in "16,123,30,21.5,1". A sixth field fails as soon
// as its comma is met, and an empty field fails its number check. The value is kept as written.
std::optional<BinaryGroup> ParseGroup(std::string_view text) {
    std::string_view fields[5];
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            if (count == 5) return std::nullopt;
            fields[count++] = text.substr(start, i - start);
            start = i + 1;
        }
    }
    if (count != 5) return std::nullopt;
    const auto device = ParseInteger(fields[0]);
    const auto serial = ParseInteger(fields[1]);
    const auto channel = ParseInteger(fields[2]);
    const auto status = ParseInteger(fields[4]);
    if (!device || !serial || !channel || !status || !IsDecimalNumber(fields[3])) return std::nullopt;
    return BinaryGroup{*device, *serial, *channel, std::string(fields[3]), *status};
}

// Incomplete: the bytes end before the record can be judged. Broken: a byte that is present cannot
// be part of a record at that place.
enum class ParseStatus { Parsed, Broken, Incomplete };

struct Parse {
    ParseStatus status = ParseStatus::Broken;
    std::size_t length = 0;  // of the whole record, trailer included
    BinaryRecord record;
};

// Parses the record starting at `at` of the descrambled bytes.
Parse ParseRecordAt(std::string_view plain, std::size_t at) {
    Parse parse;
    const std::string_view rest = plain.substr(at);
    // Scanning stops after kMaxRecordLength bytes. Reaching that end counts as Incomplete when the
    // data itself ends there, and as Broken when more data follows.
    const std::size_t limit = std::min(rest.size(), kMaxRecordLength);
    for (std::size_t i = 0; i < kStampLength; ++i) {
        if (i == rest.size()) {
            parse.status = ParseStatus::Incomplete;
            return parse;
        }
        if (!IsDigit(rest[i])) return parse;
    }
    if (rest.size() == kStampLength) {
        parse.status = ParseStatus::Incomplete;
        return parse;
    }
    if (rest[kStampLength] != '$') return parse;
    RecordTime& t = parse.record.time;
    t.year = StampField(rest, 0, 4);
    t.month = StampField(rest, 4, 2);
    t.day = StampField(rest, 6, 2);
    t.hour = StampField(rest, 8, 2);
    t.minute = StampField(rest, 10, 2);
    t.second = StampField(rest, 12, 2);

    std::size_t pos = kStampLength + 1;
    for (;;) {
        if (pos >= limit) {
            parse.status = rest.size() < kMaxRecordLength ? ParseStatus::Incomplete : ParseStatus::Broken;
            return parse;
        }
        // A "@" where a group would start opens the trailer. Its two check bytes are taken without
        // scanning, because they may be any byte value, "$" and "@" included.
        if (rest[pos] == '@') {
            if (pos + 3 > rest.size()) {
                parse.status = ParseStatus::Incomplete;
                return parse;
            }
            parse.status = ParseStatus::Parsed;
            parse.length = pos + 3;
            return parse;
        }
        std::size_t end = pos;
        while (end < limit && rest[end] != '$' && rest[end] != '@') ++end;
        if (end == limit) {
            parse.status = rest.size() < kMaxRecordLength ? ParseStatus::Incomplete : ParseStatus::Broken;
            return parse;
        }
        // A "@" inside a group, before its "$", makes the record broken. So does an empty group
        // ("$$"), which fails ParseGroup.
        if (rest[end] != '$') return parse;
        const auto group = ParseGroup(rest.substr(pos, end - pos));
        if (!group) return parse;
        parse.record.groups.push_back(*group);
        pos = end + 1;
    }
}

}  // namespace

std::string RecordBody(const BinaryRecord& record) {
    const RecordTime& t = record.time;
    // Keeps the last digits and drops the sign: a year of 12026 gives 2026 and a month of -3 gives
    // 03, so the stamp stays at 14 digits.
    const auto last = [](int value, int modulus) {
        const int rest = value % modulus;
        return rest < 0 ? -rest : rest;
    };
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d$", last(t.year, 10000), last(t.month, 100),
                  last(t.day, 100), last(t.hour, 100), last(t.minute, 100), last(t.second, 100));
    std::string body = stamp;
    for (const BinaryGroup& g : record.groups) {
        body += std::to_string(g.device);
        body += ',';
        body += std::to_string(g.serial);
        body += ',';
        body += std::to_string(g.channel);
        body += ',';
        body += g.value;
        body += ',';
        body += std::to_string(g.status);
        body += '$';
    }
    return body;
}

CheckBytes ComputeCheckBytes(std::string_view body) {
    std::uint64_t sum = 0;
    for (char c : body) sum += static_cast<std::uint8_t>(c);
    // Both bytes are at least 1, so neither is ever a zero byte; a sum of 300 gives 48 and 50.
    return CheckBytes{static_cast<std::uint8_t>(sum % 253 + 1), static_cast<std::uint8_t>(sum % 251 + 1)};
}

std::string PlainRecord(const BinaryRecord& record) {
    std::string plain = RecordBody(record);
    const CheckBytes check = ComputeCheckBytes(plain);
    plain += '@';
    plain += static_cast<char>(check.first);
    plain += static_cast<char>(check.second);
    return plain;
}

std::string EncodeBinaryRecord(const BinaryRecord& record) { return ScrambleBytes(PlainRecord(record)); }

std::vector<ReadRecord> ReadBinaryRecords(std::string_view fileBytes) {
    const std::string plain = DescrambleBytes(fileBytes);
    const std::string_view view = plain;
    std::vector<ReadRecord> records;
    std::size_t at = 0;
    while (at < view.size()) {
        Parse parse = ParseRecordAt(view, at);
        // An incomplete record can only be the tail of the file, so it ends the reading.
        if (parse.status == ParseStatus::Incomplete) {
            ReadRecord cut;
            cut.offset = at;
            cut.length = view.size() - at;
            cut.plain = std::string(view.substr(at));
            cut.problem = "incomplete record";
            records.push_back(std::move(cut));
            break;
        }
        if (parse.status == ParseStatus::Broken) {
            // Skip to the next place where a whole record can be read.
            std::size_t next = at + 1;
            while (next < view.size() && ParseRecordAt(view, next).status != ParseStatus::Parsed) ++next;
            ReadRecord bad;
            bad.offset = at;
            bad.length = next - at;
            bad.plain = std::string(view.substr(at, next - at));
            bad.problem = "unreadable bytes";
            records.push_back(std::move(bad));
            at = next;
            continue;
        }
        ReadRecord read;
        read.offset = at;
        read.length = parse.length;
        read.plain = std::string(view.substr(at, parse.length));
        read.parsed = true;
        read.record = std::move(parse.record);
        // The body is the record without its last three bytes: "@" and the two check bytes.
        const CheckBytes expected = ComputeCheckBytes(view.substr(at, parse.length - 3));
        const bool firstOk = static_cast<std::uint8_t>(view[at + parse.length - 2]) == expected.first;
        const bool secondOk = static_cast<std::uint8_t>(view[at + parse.length - 1]) == expected.second;
        read.sound = firstOk && secondOk;
        if (!firstOk && !secondOk) {
            read.problem = "check bytes";
        } else if (!firstOk) {
            read.problem = "check byte 1";
        } else if (!secondOk) {
            read.problem = "check byte 2";
        }
        records.push_back(std::move(read));
        // A parsed record with bad check bytes still moves reading past its full length.
        at += parse.length;
    }
    return records;
}

}  // namespace koral
