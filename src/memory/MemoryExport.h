// The export of the downloaded records: a text (CSV) file with a header line
// wherever the recorded quantities change, or a binary chart file (".trd")
// whose groups come from the panel's memory (device 18). The file is opened
// and written through the recording's file layer, so it holds whole records
// only and no other writer can hold it at the same time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "memory/MemoryRec.h"
#include "record/BinaryRecord.h"
#include "resources/StringTable.h"

namespace koral {

// A path whose last four characters are ".trd" in any case is exported in
// the binary format.
bool IsBinaryExportPath(std::string_view path);

struct MemoryExportOptions {
    int separator = 0;  // 0 tab, 1 comma, 2 semicolon (others: tab)
    bool addComment = false;
    std::string comment;
    bool addSerial = false;  // only with addComment
    int panelSerial = 0;
    UiLanguage language = UiLanguage::Polish;
    std::string decimalPoint = ",";  // the locale's, for the text file
};

// The text file's lines: the comment lines when the comment is ticked (no
// blank line before them, even when appending), then per record a header
// line when its set of quantities differs from the record's before, and its
// line (the date and time, each quantity's number or "???").
std::vector<std::string> MemoryExportTextLines(const std::vector<CMemoryRec>& records,
                                               const MemoryExportOptions& options);

// The binary record of a memory record: groups temperature 1, temperature 2,
// humidity, pressure, dew point, water-vapour content, each only when present
// and not in error; device 18 and the panel's serial number.
BinaryRecord MemoryBinaryRecord(const CMemoryRec& record, int panelSerial);

enum class MemoryExportResult {
    Written,
    CannotOpen,   // string 132, the dialog stays open
    WriteFailed,  // the file is incomplete: reported, the dialog stays open
};

// Writes the export to `path`. When the file exists, `appendToExisting` is
// asked (string 122): true appends, false empties the file first. Each line
// or binary record goes out in one write; after a failed write a text export
// stops (later lines would stand under the wrong header), a binary export
// goes on with the next record; either way the result is WriteFailed.
MemoryExportResult ExportMemory(const std::string& path, const std::vector<CMemoryRec>& records,
                                const MemoryExportOptions& options, const std::function<bool()>& appendToExisting);

}  // namespace koral
