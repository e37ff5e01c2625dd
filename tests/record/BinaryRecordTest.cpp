// The binary chart file: the worked record and its check bytes, the byte
// scrambler, and the reader against what the writer makes and against
// damaged files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "record/BinaryRecord.h"
#include "record/ByteScrambler.h"

namespace koral {
namespace {

// A fixed time stamp shared by most records, written in the body as fourteen digits from year to
// second.
const RecordTime kTime{2024, 5, 17, 13, 45, 0};

// Three groups from two devices. Each group is written as device, serial, channel, value text and
// a final field, and ends with '$'.
BinaryRecord WorkedRecord() {
    return BinaryRecord{kTime,
                        {
                            {kDeviceAster, 1234, kChannelTemp1, "21.4", 1},
                            {kDeviceBarometer, 567, kChannelPressure, "1013.2", 1},
                            {kDeviceAster, 1234, kChannelHumidity, "45.2", 1},
                        }};
}

// The check bytes come from the body's byte sum S as S % 253 + 1 and S % 251 + 1. Here 3396 % 253
// = 107 and 3396 % 251 = 133, giving 108 and 134. The plain record is the body, then '@', then
// those two raw bytes.
TEST(BinaryRecordFormat, TheWorkedRecordAndItsCheckBytes) {
    const std::string body = RecordBody(WorkedRecord());
    EXPECT_EQ(body, "20240517134500$16,1234,30,21.4,1$13,567,27,1013.2,1$16,1234,26,45.2,1$");
    EXPECT_EQ(body.size(), 70u);
    int sum = 0;
    for (char c : body) sum += static_cast<unsigned char>(c);
    EXPECT_EQ(sum, 3396);
    EXPECT_EQ(ComputeCheckBytes(body), (CheckBytes{108, 134}));
    const std::string trailer = {'@', static_cast<char>(108), static_cast<char>(134)};
    EXPECT_EQ(PlainRecord(WorkedRecord()), body + trailer);
}

// With no groups, the body is the stamp and '$', 15 characters. Its sum of 742 gives 742 % 253 + 1
// = 237 and 742 % 251 + 1 = 241, and the three trailer bytes bring the plain record to 18.
TEST(BinaryRecordFormat, ARecordWithoutGroups) {
    const BinaryRecord empty{kTime, {}};
    EXPECT_EQ(RecordBody(empty), "20240517134500$");
    EXPECT_EQ(ComputeCheckBytes("20240517134500$"), (CheckBytes{237, 241}));
    EXPECT_EQ(PlainRecord(empty).size(), 18u);
}

TEST(BinaryRecordFormat, CheckBytesAreNeverZero) {
    // S = 252 and S = 250 give the largest remainders; multiples give 1.
    for (int sum : {0, 250, 251, 252, 253, 253 * 251}) {
        // Spreads the sum over bytes of at most 250 each. sum / 250 + 1 bytes are always enough,
        // and spare bytes stay 0.
        std::string body(static_cast<std::size_t>(sum / 250 + 1), '\0');
        int left = sum;
        for (char& c : body) {
            const int take = std::min(left, 250);
            c = static_cast<char>(take);
            left -= take;
        }
        const CheckBytes check = ComputeCheckBytes(body);
        // The + 1 keeps the results in 1..253 and 1..251, so neither check byte is ever 0.
        EXPECT_EQ(check.first, sum % 253 + 1) << sum;
        EXPECT_EQ(check.second, sum % 251 + 1) << sum;
        EXPECT_NE(check.first, 0);
        EXPECT_NE(check.second, 0);
    }
}

// Every byte is mapped and decoded back, and 256 distinct images show that the mapping is one to
// one.
TEST(ByteScrambler, IsAPermutationWithItsInverse) {
    std::set<int> images;
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t image = ScrambleByte(static_cast<std::uint8_t>(b));
        images.insert(image);
        EXPECT_EQ(DescrambleByte(image), b);
    }
    EXPECT_EQ(images.size(), 256u);
    // It really changes the text: the digits and marks of a record do not stay.
    int unchanged = 0;
    for (char c : std::string("0123456789$,.@-")) unchanged += ScrambleByte(static_cast<std::uint8_t>(c)) == c;
    EXPECT_EQ(unchanged, 0);
    // The values given in docs/recording.md.
    EXPECT_EQ(ScrambleByte(0x00), 0x07);
    EXPECT_EQ(ScrambleByte('$'), 0x23);
    // ScrambleBytes and DescrambleBytes apply the byte mapping across a whole string, and the
    // round trip must give the text back.
    EXPECT_EQ(DescrambleBytes(ScrambleBytes("20240517134500$")), "20240517134500$");
}

// Records are encoded back to back into one file. The reader must return them in order, each sound
// and parsed and equal to its input, at offsets that add up the previous lengths and end at the
// file size.
TEST(BinaryReader, ReadsBackWhatTheWriterWrote) {
    const BinaryRecord records[] = {
        WorkedRecord(),
        BinaryRecord{kTime, {}},
        BinaryRecord{{1999, 12, 31, 23, 59, 59}, {{kDeviceBorea, 77, kChannelTemp1, "-5.3", 1}}},
        BinaryRecord{{2030, 1, 1, 0, 0, 0},
                     {{kDeviceNoProbe, 0, kChannelTemp1, "-0.05", 1},
                      {kDeviceNoProbe, 0, kChannelTemp2, "19.99", 1},
                      {kDeviceBarometer, 2147483647, kChannelPressure, "1100.0", 1},
                      {kDeviceNoProbe, 0, kChannelHumidity, "100.0", 1},
                      {kDeviceNoProbe, 0, kChannelDewPoint, "-40.1", 1},
                      {kDeviceNoProbe, 0, kChannelVapour, "123456", 1}}},
    };
    std::string file;
    for (const BinaryRecord& r : records) file += EncodeBinaryRecord(r);
    const std::vector<ReadRecord> read = ReadBinaryRecords(file);
    ASSERT_EQ(read.size(), std::size(records));
    std::size_t offset = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(read[i].sound) << read[i].problem;
        EXPECT_TRUE(read[i].parsed);
        EXPECT_EQ(read[i].record, records[i]);
        EXPECT_EQ(read[i].offset, offset);
        EXPECT_EQ(read[i].plain, PlainRecord(records[i]));
        offset += read[i].length;
    }
    EXPECT_EQ(offset, file.size());
    // An empty file yields an empty list.
    EXPECT_TRUE(ReadBinaryRecords("").empty());
}

// A wrong check byte leaves the record parsed but not sound. The next record is still read, at the
// offset where the first one ends.
TEST(BinaryReader, ABadCheckByteIsReportedAndReadingGoesOn) {
    const std::string first = EncodeBinaryRecord(WorkedRecord());
    const std::string second = EncodeBinaryRecord(BinaryRecord{kTime, {}});
    struct Case {
        std::size_t fromEnd;  // which trailer byte of the first record is changed
        const char* problem;
    };
    for (const Case& c : {Case{2, "check byte 1"}, Case{1, "check byte 2"}}) {
        std::string plain = PlainRecord(WorkedRecord());
        // fromEnd 2 is the first check byte and 1 is the second. Adding one to that byte leaves
        // the body and its sum unchanged, so only that byte mismatches.
        plain[plain.size() - c.fromEnd] = static_cast<char>(plain[plain.size() - c.fromEnd] + 1);
        const std::vector<ReadRecord> read = ReadBinaryRecords(ScrambleBytes(plain) + second);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_FALSE(read[0].sound);
        EXPECT_TRUE(read[0].parsed);
        EXPECT_EQ(read[0].problem, c.problem);
        EXPECT_EQ(read[0].offset, 0u);
        EXPECT_TRUE(read[1].sound);
        EXPECT_EQ(read[1].offset, first.size());
    }
    // A changed value is caught by the check bytes, not by the structure.
    std::string plain = PlainRecord(WorkedRecord());
    // Turning "21.4" into "31.4" still parses but raises the sum by 1, so both check bytes
    // disagree and the problem names both.
    plain[plain.find("21.4")] = '3';
    const std::vector<ReadRecord> read = ReadBinaryRecords(ScrambleBytes(plain));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].problem, "check bytes");
}

// Junk between records becomes a single unsound entry covering exactly the junk bytes. The reader
// then reads the next record normally.
TEST(BinaryReader, DamagedBytesAreSkippedToTheNextRecord) {
    const std::string good = EncodeBinaryRecord(WorkedRecord());
    const std::string empty = EncodeBinaryRecord(BinaryRecord{kTime, {}});
    const std::string junk = ScrambleBytes("12x$,,@@");
    const std::vector<ReadRecord> read = ReadBinaryRecords(good + junk + empty);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0].sound);
    EXPECT_FALSE(read[1].sound);
    EXPECT_EQ(read[1].problem, "unreadable bytes");
    EXPECT_EQ(read[1].offset, good.size());
    EXPECT_EQ(read[1].length, junk.size());
    EXPECT_TRUE(read[2].sound);
}

// A truncated copy after a full record is reported as incomplete, keeping its offset and the
// number of bytes kept. 14 stops after the stamp digits and 15 just after its '$'.
TEST(BinaryReader, ACutOffRecordAtTheEndIsReported) {
    const std::string good = EncodeBinaryRecord(WorkedRecord());
    for (std::size_t keep : {std::size_t{1}, std::size_t{14}, std::size_t{15}, std::size_t{40}, good.size() - 1}) {
        SCOPED_TRACE(keep);
        const std::vector<ReadRecord> read = ReadBinaryRecords(good + good.substr(0, keep));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_TRUE(read[0].sound);
        EXPECT_FALSE(read[1].sound);
        EXPECT_EQ(read[1].problem, "incomplete record");
        EXPECT_EQ(read[1].offset, good.size());
        EXPECT_EQ(read[1].length, keep);
    }
}

// Each body gets correct check bytes, so the reader can refuse it only on structure: the result
// must be neither sound nor parsed.
TEST(BinaryReader, MalformedGroupsAreNotRecords) {
    const char* bodies[] = {
        "20240517134500$16,1234,30,21.4$",           // four fields
        "20240517134500$16,1234,30,21.4,1,9$",       // six fields
        "20240517134500$16,1234,30,21,4,1$",         // a decimal comma
        "20240517134500$16,1234,30,,1$",             // no value
        "20240517134500$16,12a4,30,21.4,1$",         // letters in a number
        "20240517134500$16,99999999999,30,21.4,1$",  // beyond an int
        "2024051713450$",                            // 13 digits
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string plain = body;
        const CheckBytes check = ComputeCheckBytes(plain);
        plain += '@';
        plain += static_cast<char>(check.first);
        plain += static_cast<char>(check.second);
        const std::vector<ReadRecord> read = ReadBinaryRecords(ScrambleBytes(plain));
        ASSERT_FALSE(read.empty());
        EXPECT_FALSE(read[0].sound);
        EXPECT_FALSE(read[0].parsed);
    }
}

}  // namespace
}  // namespace koral
