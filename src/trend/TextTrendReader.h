// Reads the text (CSV) files the program writes, from live recording and
// from the memory export: comment lines, a header line ("Data i Godzina" or
// "Date and Time", then the separator and the column captions) before the
// records and again wherever the columns change, records of the date and time
// and one number or "???" per column. The separator (tab, comma, semicolon)
// comes from each header line; numbers may have a decimal point or comma;
// fields may be quoted as CSV quotes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trend/TrendDateTime.h"
#include "trend/TrendReadReport.h"
#include "trend/TrendTable.h"

namespace koral {

class CTextTrendReader {
public:
    explicit CTextTrendReader(DateOrder preferredOrder);

    // Reads the next bytes of the file. Every complete line is read; an
    // unfinished last line (a file still being written) waits for its end.
    void Feed(std::string_view bytes, CTrendTable& table);
    // The end of a file that is not followed: the unfinished last line is
    // read as it is, and a file without any header line is refused.
    void Finish(CTrendTable& table);

    const TrendReadReport& Report() const { return m_report; }

private:
    void FeedLines(std::string_view bytes, CTrendTable& table);
    void ReadLine(std::string_view line, CTrendTable& table);
    bool ReadHeader(const std::vector<std::string>& fields, char separator, CTrendTable& table);
    void ReadRecord(std::string_view line, CTrendTable& table);
    void Refuse(TrendRefusal refusal, std::size_t line);

    DateOrder m_preferredOrder;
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
};

// Splits a line at `separator`, honouring double quotes ("" inside quotes is
// one quote).
std::vector<std::string> SplitCsvLine(std::string_view line, char separator);

// A number with a decimal point or a decimal comma; nothing otherwise.
bool ParseTrendNumber(std::string_view text, float& value);

}  // namespace koral
