// Reads the text (CSV) files the program writes, from live recording and
// from the memory export: comment lines, a header line ("Data i Godzina" or
// "Date and Time", then the separator and the column captions) before the
// records and again wherever the columns change, records of the date and time
// and one number or "???" per column. The separator (tab, comma, semicolon)
// comes from each header line; numbers may have a decimal point or comma;
// fields may be quoted as CSV quotes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trend/TrendDateTime.h"
#include "trend/TrendReadReport.h"
#include "trend/TrendTable.h"
#include "trend/TrendTimeZone.h"

namespace koral {

// The order of day and month of dates with slashes is decided once per file
// from all its dates: a day above 12 decides it; while every date fits both
// orders, the file's form (a two-digit year or AM/PM, as the C and American
// locales write) or else `preferredOrder` does. When a later date decides
// against what was taken so far, the file has to be read again from its start
// in that order (RereadWith).
class CTextTrendReader {
public:
    explicit CTextTrendReader(DateOrder preferredOrder, CTrendTimeZone zone = CTrendTimeZone::Fixed(0),
                              std::optional<DateOrder> decidedOrder = std::nullopt);

    // Reads the next bytes of the file. Every complete line is read; an
    // unfinished last line (a file still being written) waits for its end.
    void Feed(std::string_view bytes, CTrendTable& table);
    // The end of a file that is not followed: the unfinished last line is
    // read as it is, and a file without any header line is refused.
    void Finish(CTrendTable& table);
    // Refuses a file whose complete lines hold no header line: the program
    // writes the header with the first record, so a file being written has
    // one as soon as it has a line.
    void RequireHeader();
    // The order the file must be read again in; nothing while what was read holds.
    std::optional<DateOrder> RereadWith() const { return m_rereadWith; }

    const TrendReadReport& Report() const { return m_report; }

private:
    std::optional<std::int64_t> LocalSecondsOf(const DateTimeText& text);
    // The calendar seconds of a record's date-time field; `isDateTime` tells
    // whether it had the form of one at all.
    std::optional<std::int64_t> RecordSeconds(std::string_view stamp, bool& isDateTime);
    void FeedLines(std::string_view bytes, CTrendTable& table);
    void ReadLine(std::string_view line, CTrendTable& table);
    bool ReadHeader(const std::vector<std::string>& fields, char separator, CTrendTable& table);
    void ReadRecord(std::string_view line, CTrendTable& table);
    // m_fields: the fields of a record line.
    void SplitFields(std::string_view line);
    void Refuse(TrendRefusal refusal, std::size_t line);

    DateOrder m_preferredOrder;
    CLocalTimeResolver m_resolver;
    bool m_orderDecided = false;   // by a date that fits one order only
    bool m_readAmbiguous = false;  // a date fitting both orders was read
    std::optional<DateOrder> m_rereadWith;
    TrendReadReport m_report;
    std::string m_pending;  // the unfinished last line
    std::size_t m_lineNumber = 0;
    std::size_t m_firstTextLine = 0;  // the first line that was not blank
    std::size_t m_linesBeforeHeader = 0;
    bool m_haveHeader = false;
    char m_separator = '\t';
    // Per column after the date: the quantity's index, or -1 for a column
    // this reader does not know (left out).
    std::vector<int> m_columns;
    // The fields of the line being read: views of the line, or of
    // m_quotedFields when it has quotes. Kept to spare an allocation per line.
    std::vector<std::string_view> m_fields;
    // The date of the record read last: the records of a day (thousands)
    // read only their clock. Reading a date again decides nothing new.
    struct Day {
        bool valid = false;
        std::string date;
        std::int64_t midnight = 0;  // calendar seconds
    } m_day;
    std::vector<std::string> m_quotedFields;
};

// Splits a line at `separator`, honouring double quotes ("" inside quotes is
// one quote).
std::vector<std::string> SplitCsvLine(std::string_view line, char separator);

// A number with a decimal point or a decimal comma; nothing otherwise.
bool ParseTrendNumber(std::string_view text, float& value);

}  // namespace koral
