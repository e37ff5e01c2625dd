// The records of the binary chart file (".trd"). A record is ASCII text:
//   time stamp (14 digits, YYYYMMDDhhmmss) "$"
//   zero or more groups  device "," serial "," channel "," value "," status "$"
//   trailer              "@" check byte 1, check byte 2
// and every byte of it is then scrambled (ByteScrambler.h). The file is the
// records one after the other, with nothing between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace koral {

// Sources of a value (the group's device field).
inline constexpr int kDeviceBarometer = 13;
inline constexpr int kDeviceAster = 16;
inline constexpr int kDeviceBorea = 17;
inline constexpr int kDeviceNoProbe = 18;  // neither probe, or the panel's memory

// Quantities (the group's channel field).
inline constexpr int kChannelTemp1 = 30;
inline constexpr int kChannelTemp2 = 31;
inline constexpr int kChannelPressure = 27;
inline constexpr int kChannelHumidity = 26;
inline constexpr int kChannelDewPoint = 24;
inline constexpr int kChannelVapour = 23;

// The time stamp's fields, local time.
struct RecordTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    friend bool operator==(const RecordTime&, const RecordTime&) = default;
};

struct BinaryGroup {
    int device = 0;
    int serial = 0;
    int channel = 0;
    // The number as written, always with a full stop as decimal mark.
    std::string value;
    int status = 1;
    friend bool operator==(const BinaryGroup&, const BinaryGroup&) = default;
};

struct BinaryRecord {
    RecordTime time;
    std::vector<BinaryGroup> groups;
    friend bool operator==(const BinaryRecord&, const BinaryRecord&) = default;
};

struct CheckBytes {
    std::uint8_t first = 0;   // (S mod 253) + 1
    std::uint8_t second = 0;  // (S mod 251) + 1
    friend bool operator==(const CheckBytes&, const CheckBytes&) = default;
};

// The record's text from the first digit of the time stamp to the last "$".
// Each time field keeps its last digits so the stamp is always 14 digits.
std::string RecordBody(const BinaryRecord& record);
// S is the sum of the body's bytes.
CheckBytes ComputeCheckBytes(std::string_view body);
// Body, "@", the two check bytes: the record before scrambling.
std::string PlainRecord(const BinaryRecord& record);
// The bytes written to the file: the plain record scrambled.
std::string EncodeBinaryRecord(const BinaryRecord& record);

// One stretch of a file as the reader found it.
struct ReadRecord {
    std::size_t offset = 0;  // of its first byte in the file
    std::size_t length = 0;
    std::string plain;   // its bytes descrambled
    bool sound = false;  // parsed, and both check bytes agree
    // Why it is not sound: "check byte 1", "check byte 2", "check bytes",
    // "unreadable bytes" or "incomplete record".
    std::string problem;
    // Filled whenever the stretch parsed as a record (also with a bad check byte).
    bool parsed = false;
    BinaryRecord record;
};

// Reads a whole file: every record in order. A record with a bad check byte
// is reported and reading goes on after it; bytes that do not form a record
// are reported as one stretch up to the next readable record.
std::vector<ReadRecord> ReadBinaryRecords(std::string_view fileBytes);

}  // namespace koral
