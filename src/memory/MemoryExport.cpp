/*
 * Turns downloaded memory records into text lines or binary chart records and writes them to a
 * file. One column table drives both formats: its member pointers pick each quantity's presence
 * flag, error flag and value, and its order fixes column and group order. Text output gets a
 * header line whenever a record's set of present quantities differs from the previous record's.
 * Binary output encodes each memory record as one record, leaving out absent and erroneous
 * quantities. ExportMemory opens the file, settles appending against emptying, then picks the
 * format by extension.
 */
#include "memory/MemoryExport.h"

#include <array>
#include <cctype>

#include "display/ValueText.h"
#include "protocol/SystemTime.h"
#include "record/RecordFile.h"
#include "record/TextRecord.h"
#include "resources/StringTable.h"

namespace koral {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBinaryExtension = ".trd";
constexpr int kHeaderStringId = IDS_MEMORY_DATE_TIME;

// The quantities of a memory record in the export's order.
struct ExportColumn {
    int captionStringId;
    int channel;
    // Member pointers into CMemoryRec, read as r.*has, so one loop serves every quantity.
    bool CMemoryRec::*has;
    bool CMemoryRec::*err;
    double CMemoryRec::*value;
    int decimals;  // -1: by the record's resolution
};

// The index doubles as the bit in ColumnSet, so these six entries give sets from 0 to 63.
constexpr std::array<ExportColumn, 6> kColumns = {{
    {IDS_MEMORY_TEMP1, kChannelTemp1, &CMemoryRec::m_hasT1, &CMemoryRec::m_errT1, &CMemoryRec::m_t1, -1},
    {IDS_MEMORY_TEMP2, kChannelTemp2, &CMemoryRec::m_hasT2, &CMemoryRec::m_errT2, &CMemoryRec::m_t2, -1},
    {IDS_MEMORY_HUMIDITY, kChannelHumidity, &CMemoryRec::m_hasRh, &CMemoryRec::m_errRh, &CMemoryRec::m_rh, 1},
    {IDS_MEMORY_PRESSURE, kChannelPressure, &CMemoryRec::m_hasP, &CMemoryRec::m_errP, &CMemoryRec::m_p, 1},
    {IDS_MEMORY_DEW_POINT, kChannelDewPoint, &CMemoryRec::m_hasDp, &CMemoryRec::m_errDp, &CMemoryRec::m_dp, 1},
    {IDS_MEMORY_VAPOUR, kChannelVapour, &CMemoryRec::m_hasWb, &CMemoryRec::m_errWb, &CMemoryRec::m_wb, 0},
}};

int Decimals(const ExportColumn& column, const CMemoryRec& r) {
    // Temperatures (-1) get 2 decimals for a fine-resolution record, else 1; the others keep their
    // fixed count.
    return column.decimals >= 0 ? column.decimals : (r.m_fine ? 2 : 1);
}

// The quantities a record has, as bits in the export's order.
int ColumnSet(const CMemoryRec& r) {
    int set = 0;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        // E.g. a record with T1, humidity and pressure only sets bits 0, 2 and 3, giving 13.
        if (r.*kColumns[i].has) set |= 1 << i;
    }
    return set;
}

std::string HeaderLine(int set, std::string_view separator, UiLanguage language) {
    std::string line = CsvField(TextOf(kHeaderStringId, language), separator);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if ((set & (1 << i)) == 0) continue;
        line += separator;
        line += CsvField(TextOf(kColumns[i].captionStringId, language), separator);
    }
    line += kLineEnd;
    return line;
}

std::string RecordLine(const CMemoryRec& r, std::string_view separator, std::string_view decimalPoint) {
    std::string line = CsvField(FormatLocalDateTime(r.m_time), separator);
    line += separator;
    // Keeps a separator out before the first present quantity, since one already follows the date,
    // so the fields line up under HeaderLine's captions.
    bool first = true;
    for (const ExportColumn& column : kColumns) {
        if (!(r.*column.has)) continue;
        if (!first) line += separator;
        first = false;
        // A quantity in error still fills its column, with the no-value text instead of a number,
        // so later fields stay under their captions.
        line += r.*column.err ? std::string(kNoValueText)
                              : CsvField(FormatNumber(r.*column.value, Decimals(column, r), decimalPoint), separator);
    }
    line += kLineEnd;
    return line;
}

}  // namespace

bool IsBinaryExportPath(std::string_view path) {
    if (path.size() < kBinaryExtension.size()) return false;
    const std::string_view end = path.substr(path.size() - kBinaryExtension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        // Each character goes through unsigned char because tolower on a negative char is
        // undefined; e.g. "data.TRD" matches.
        if (std::tolower(static_cast<unsigned char>(end[i])) != kBinaryExtension[i]) return false;
    }
    return true;
}

std::vector<std::string> MemoryExportTextLines(const std::vector<CMemoryRec>& records,
                                               const MemoryExportOptions& options) {
    const std::string_view separator = SeparatorText(options.separator);
    std::vector<std::string> lines;
    // The comment stays one vector entry, left out when CommentLines gives nothing.
    if (options.addComment) {
        std::string comment =
            CommentLines(false, options.comment, options.addSerial, options.panelSerial, options.language);
        if (!comment.empty()) lines.push_back(std::move(comment));
    }
    // -1 matches no real set, so the first record always gets a header.
    int previousSet = -1;
    for (const CMemoryRec& r : records) {
        const int set = ColumnSet(r);
        std::string line;
        // The header shares the record's entry, so one Write carries both and a failed write
        // cannot leave a header without its record.
        if (set != previousSet) line = HeaderLine(set, separator, options.language);
        previousSet = set;
        line += RecordLine(r, separator, options.decimalPoint);
        lines.push_back(std::move(line));
    }
    return lines;
}

BinaryRecord MemoryBinaryRecord(const CMemoryRec& r, int panelSerial) {
    BinaryRecord record;
    record.time = {r.m_time.wYear, r.m_time.wMonth, r.m_time.wDay, r.m_time.wHour, r.m_time.wMinute, r.m_time.wSecond};
    for (const ExportColumn& column : kColumns) {
        if (!(r.*column.has) || r.*column.err) continue;
        BinaryGroup group;
        group.device = kDeviceNoProbe;
        group.serial = panelSerial;
        group.channel = column.channel;
        // Binary values always use '.', whatever options.decimalPoint holds for the text file.
        group.value = FormatNumber(r.*column.value, Decimals(column, r), ".");
        group.status = 1;
        record.groups.push_back(std::move(group));
    }
    return record;
}

MemoryExportResult ExportMemory(const std::string& path, const std::vector<CMemoryRec>& records,
                                const MemoryExportOptions& options, const std::function<bool()>& appendToExisting) {
    CRecordFile file;
    if (!file.Open(path)) return MemoryExportResult::CannotOpen;
    // appendToExisting is asked only for an existing file and Truncate runs only when it answers
    // false; a failed truncate returns before anything is written.
    if (file.Existed() && !appendToExisting() && !file.Truncate()) return MemoryExportResult::WriteFailed;
    bool failed = false;
    if (IsBinaryExportPath(path)) {
        for (const CMemoryRec& r : records) {
            // Each record is encoded and written on its own; a failure is remembered while the
            // loop goes on.
            if (!file.Write(EncodeBinaryRecord(MemoryBinaryRecord(r, options.panelSerial)))) failed = true;
        }
    } else {
        for (const std::string& line : MemoryExportTextLines(records, options)) {
            if (!file.Write(line)) {
                failed = true;
                break;
            }
        }
    }
    // Close runs on both paths; the result depends only on the writes.
    file.Close();
    return failed ? MemoryExportResult::WriteFailed : MemoryExportResult::Written;
}

}  // namespace koral
