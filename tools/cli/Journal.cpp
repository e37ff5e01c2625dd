/*
 * Writes koral-cli's log lines to standard error, with a syslog priority prefix only when standard
 * error is the stream named in JOURNAL_STREAM.
 */
#include "Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace koral::cli {

// Compares the descriptor's decimal "device:inode" with the whole variable; an unset variable or a
// failing fstat means no journal.
bool IsJournalStream(int fd, const char* journalStream) {
    if (journalStream == nullptr) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const std::string expected = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
                                 std::to_string(static_cast<unsigned long long>(st.st_ino));
    return expected == journalStream;
}

std::string JournalLine(Priority priority, std::string_view text, bool withPrefix) {
    std::string line;
    if (withPrefix) line = "<" + std::to_string(static_cast<int>(priority)) + ">";
    line += "koral-cli: ";
    // One event, one line: a line feed inside would start a line without a priority.
    for (const char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    return line + "\n";
}

void Log(Priority priority, std::string_view text) {
    // Decided on the first call only; later changes of the variable or of standard error are not
    // seen.
    static const bool journal = IsJournalStream(STDERR_FILENO, std::getenv("JOURNAL_STREAM"));
    const std::string line = JournalLine(priority, text, journal);
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace koral::cli
