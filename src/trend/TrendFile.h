// One chart file on disk: recognised as text or binary, read into a table,
// and read on as it grows while the program records into it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trend/BinaryTrendReader.h"
#include "trend/TextTrendReader.h"
#include "trend/TrendTable.h"

namespace koral {

enum class TrendFileKind { Unknown, Text, Binary };

// A path ending in ".trd" (any case) is a binary chart file; otherwise the
// first bytes decide: a binary file starts with a scrambled time stamp
// (14 digits and "$"). Unknown while too few bytes are there to tell.
TrendFileKind DetectTrendFileKind(std::string_view path, std::string_view firstBytes);

class CTrendFile {
public:
    // `zone`: the one the file's local times were written in.
    CTrendFile(std::string path, DateOrder preferredOrder, CTrendTimeZone zone = CTrendTimeZone::Fixed(0));

    // Reads what the file gained since the last call (all of it the first
    // time); true when records were added or the file was read anew. A file
    // that shrank or was replaced is read again from its start. Never waits:
    // only plain files are read.
    bool Poll();
    // The file is complete: a last line without its end is read, what is
    // left of a binary file counts as damaged.
    void Finish();

    const std::string& Path() const { return m_path; }
    TrendFileKind Kind() const { return m_kind; }
    const CTrendTable& Table() const { return m_table; }
    TrendReadReport Report() const;

private:
    void Restart(std::optional<DateOrder> decidedOrder = std::nullopt);
    void Feed(std::string_view bytes);
    // Reads from m_offset to `size`; false when the dates ask for a new reading.
    bool ReadUpTo(int fd, std::uint64_t size);

    std::string m_path;
    DateOrder m_preferredOrder;
    CTrendTimeZone m_zone;
    TrendFileKind m_kind = TrendFileKind::Unknown;
    CTrendTable m_table;
    std::unique_ptr<CTextTrendReader> m_text;
    std::unique_ptr<CBinaryTrendReader> m_binary;
    std::string m_start;  // the first bytes while the kind is not known
    std::uint64_t m_offset = 0;
    std::uint64_t m_device = 0, m_inode = 0;
    TrendRefusal m_fileProblem = TrendRefusal::None;
};

}  // namespace koral
