// The recording file opener: open always, the exclusive lock, truncation,
// and that the file only ever holds whole records, even when a write is cut
// short or the writer is killed.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TempFolder.h"
#include "record/BinaryRecord.h"
#include "record/RecordFile.h"

namespace koral {
namespace {

// Reads the file as raw bytes, so the tests compare exact CR LF line ends and binary records byte
// for byte.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line runs.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `child` in a child process and returns its exit status (-1 when it
// did not exit normally).
template <class F>
int InChild(F child) {
    // The child leaves through _exit with the lambda's value as its status, so its copy of the
    // test never runs gtest's teardown or destructors.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal counts as -1, which no lambda here returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordFile, OpensAlwaysAndTellsWhetherTheFileExisted) {
    test::TempFolder folder;
    const std::string path = folder.File("log.csv");
    CRecordFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_FALSE(file.Existed());
    EXPECT_TRUE(file.Write("a\r\n"));
    EXPECT_TRUE(file.Write("b\r\n"));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(path), "a\r\nb\r\n");

    // Opening an existing file keeps its contents and later writes go after them.
    ASSERT_TRUE(file.Open(path));
    EXPECT_TRUE(file.Existed());
    EXPECT_EQ(file.Path(), path);
    EXPECT_TRUE(file.Write("c\r\n"));  // appends
    EXPECT_EQ(Contents(path), "a\r\nb\r\nc\r\n");
    // After Truncate the next write lands at offset 0, not after the old end.
    EXPECT_TRUE(file.Truncate());
    EXPECT_TRUE(file.Write("d\r\n"));
    EXPECT_EQ(Contents(path), "d\r\n");
}

TEST(RecordFile, WhatCannotBeOpened) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.File("dir"));
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    WriteFile(folder.File("readonly"), "x");
    // The owner may only read. Root ignores file permissions, so that case is checked only for
    // other users.
    std::filesystem::permissions(folder.File("readonly"), std::filesystem::perms::owner_read);

    CRecordFile file;
    EXPECT_FALSE(file.Open(""));
    EXPECT_FALSE(file.Open(folder.File("missing/log.csv")));
    // Error keeps the errno of the failed open, here the missing folder.
    EXPECT_EQ(file.Error(), ENOENT);
    EXPECT_FALSE(file.Open(folder.File("dir")));
    EXPECT_FALSE(file.Open(folder.File("fifo"))) << "a pipe would block the window when full";
    if (::geteuid() != 0) {
        EXPECT_FALSE(file.Open(folder.File("readonly")));
    }
    // No failed open leaves the object open, and Write on a closed file reports failure.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("x"));
}

TEST(RecordFile, OneWriterAtATime) {
    test::TempFolder folder;
    const std::string path = folder.File("log.trd");
    CRecordFile first;
    ASSERT_TRUE(first.Open(path));
    // The other recording, an export or a second program on the same file.
    CRecordFile second;
    // The lock refuses a second opener even inside the same process, with the errno of a lock that
    // would have to wait.
    EXPECT_FALSE(second.Open(path));
    EXPECT_EQ(second.Error(), EWOULDBLOCK);
    EXPECT_EQ(InChild([&] {
                  CRecordFile other;
                  // The child exits with 1 only if it got the file, so 0 proves the lock holds
                  // across processes.
                  return other.Open(path) ? 1 : 0;
              }),
              0)
        << "another process is refused too";
    first.Close();
    // Closing the first writer releases the lock.
    EXPECT_TRUE(second.Open(path));
}

TEST(RecordFile, AShortWriteIsCutBack) {
    test::TempFolder folder;
    const std::string path = folder.File("log.trd");
    const std::string record = EncodeBinaryRecord(BinaryRecord{{2024, 5, 17, 13, 45, 0}, {}});
    // The file size limit lets the first record in whole and the next one only in part.
    const int status = InChild([&] {
        // With SIGXFSZ ignored, going past the size limit makes the write fail with an error
        // instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        CRecordFile file;
        if (!file.Open(path) || !file.Write(record)) return 10;
        // The limit is one record plus 5 bytes. With a 20-byte record the file may reach 25 bytes,
        // so the second write stops after 5 bytes.
        const rlimit limit{static_cast<rlim_t>(record.size() + 5), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
        if (file.Write(record)) return 12;  // 5 bytes went in, then the limit
        // Each return code from 10 to 14 names the step that failed.
        if (file.Error() == 0) return 13;
        if (file.Write(record)) return 14;  // nothing goes in at all
        return 0;
    });
    EXPECT_EQ(status, 0);
    // The 5 bytes of the broken record were removed again.
    EXPECT_EQ(Contents(path), record) << "only whole records stay in the file";
}

TEST(RecordFile, KillingTheWriterLeavesOnlyWholeRecords) {
    test::TempFolder folder;
    const std::string path = folder.File("log.trd");
    // The child writes one byte into the pipe once it has written 201 records, so the parent kills
    // it only after that point.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        CRecordFile file;
        if (!file.Open(path)) ::_exit(1);
        for (int n = 0;; ++n) {
            // Minute and second come from the counter, so every record differs.
            BinaryRecord record{{2024, 5, 17, 13, n / 60 % 60, n % 60},
                                {{kDeviceAster, 1234, kChannelTemp1, std::to_string(n % 500) + ".5", 1}}};
            file.Write(EncodeBinaryRecord(record));
            // The child keeps writing after the byte, so the kill lands at some point during a
            // write.
            if (n == 200) {
                const char ready = 'r';
                if (::write(pipeEnds[1], &ready, 1) != 1) ::_exit(2);
            }
        }
    }
    ::close(pipeEnds[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipeEnds[0], &ready, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeEnds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    // More than 200 records were written before the byte, and every one read back must be whole
    // and sound, including the last.
    const std::vector<ReadRecord> read = ReadBinaryRecords(Contents(path));
    ASSERT_GT(read.size(), 200u);
    for (const ReadRecord& r : read) ASSERT_TRUE(r.sound) << r.problem << " at " << r.offset;
}

}  // namespace
}  // namespace koral
