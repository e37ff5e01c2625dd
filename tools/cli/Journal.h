// koral-cli's lines on standard error: one line per event ("koral-cli: ..."),
// with the syslog priority prefix of sd-daemon ("<4>" for a warning) when
// standard error is the journal, so journalctl -p warning shows what matters.
#pragma once

#include <string>
#include <string_view>

namespace koral::cli {

// The priorities of sd-daemon.h (SD_ERR ... SD_INFO).
enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// Whether the descriptor `fd` is the stream the journal gave this service:
// systemd names it in JOURNAL_STREAM as "device:inode".
bool IsJournalStream(int fd, const char* journalStream);

// "<4>koral-cli: text\n" with a prefix, "koral-cli: text\n" without.
std::string JournalLine(Priority priority, std::string_view text, bool withPrefix);

// Writes one line to standard error (whole, in one write).
void Log(Priority priority, std::string_view text);

}  // namespace koral::cli
