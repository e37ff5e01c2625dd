// What reading a chart file came to: how many records were read, how many
// damaged ones were skipped, and why a file that is no recording was refused.
#pragma once

#include <cstddef>
#include <string>

#include "resources/StringTable.h"
#include "trend/TrendDateTime.h"

namespace koral {

enum class TrendRefusal {
    None,
    BinaryBytes,         // a text line holds bytes no text file has
    RecordBeforeHeader,  // a record line before any header line
    NoHeader,            // no header line ("Data i Godzina ...") in the file
    NotChartFile,        // binary: the file does not start with a record
    NotPlainFile,        // a folder, pipe or device
    CannotOpen,
};

// What decided the order of day and month of a file's dates with slashes.
enum class DateOrderReason {
    NotAsked,  // no date with slashes: the order never mattered
    Dates,     // a date fits only one order (a day above 12)
    FileForm,  // every date fits both; the file's form hints (a two-digit year or AM/PM: month first)
    Locale,    // every date fits both; the order of the locale
};

struct TrendReadReport {
    std::size_t records = 0;  // read into the table
    std::size_t damaged = 0;  // skipped
    // Where the first damaged record was: its line (text, from 1) or the
    // offset of its first byte (binary); 0 when none.
    std::size_t firstDamaged = 0;
    TrendRefusal refusal = TrendRefusal::None;
    // The line (text, from 1) or byte offset (binary) the refusal names.
    std::size_t refusedAt = 0;
    DateOrder dateOrder = DateOrder::DayFirst;
    DateOrderReason dateOrderReason = DateOrderReason::NotAsked;

    bool Refused() const { return refusal != TrendRefusal::None; }
    void CountDamaged(std::size_t where) {
        if (damaged++ == 0) firstDamaged = where;
    }
};

// The user's message for a refused file, naming the line or byte it stopped at.
std::string RefusalText(const TrendReadReport& report, UiLanguage language);

}  // namespace koral
