#include "trend/TextTrendReader.h"

#include <array>
#include <cmath>
#include <limits>

#include "trend/DecimalText.h"
#include "trend/TrendRecordSink.h"

namespace koral {
namespace {

// A file whose header has not come after this many lines of comment is not a
// recording: the program writes a few comment lines at most.
constexpr std::size_t kMaxCommentLines = 200;
// An unfinished line longer than this is no line of a recording.
constexpr std::size_t kMaxLineLength = 64 * 1024;

constexpr std::string_view kNoValue = "???";

constexpr std::array<int, 2> kDateCaptionIds = {166, 168};

struct ColumnCaption {
    Quantity quantity;
    std::array<int, 2> stringIds;  // the live recording's and the export's
};

constexpr std::array<ColumnCaption, kQuantityCount> kColumnCaptions = {{
    {Quantity::Temp1, {160, 169}},
    {Quantity::Temp2, {161, 170}},
    {Quantity::Pressure, {163, 172}},
    {Quantity::Humidity, {164, 171}},
    {Quantity::DewPoint, {162, 173}},
    {Quantity::Vapour, {165, 174}},
}};

constexpr std::array<UiLanguage, 2> kLanguages = {UiLanguage::Polish, UiLanguage::English};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The header caption the line starts with, or an empty view. Asked of every
// line, so the captions are looked up once.
std::string_view DateCaptionAtStart(std::string_view line) {
    // A record starts with its date; no caption starts with a digit.
    if (line.empty() || (line.front() >= '0' && line.front() <= '9')) return {};
    static const std::array<std::string_view, kDateCaptionIds.size() * kLanguages.size()> kCaptions = [] {
        std::array<std::string_view, kDateCaptionIds.size() * kLanguages.size()> captions{};
        std::size_t i = 0;
        for (int id : kDateCaptionIds) {
            for (UiLanguage language : kLanguages) captions[i++] = Trim(TextOf(id, language));
        }
        return captions;
    }();
    for (std::string_view caption : kCaptions) {
        if (line.substr(0, caption.size()) == caption) return caption;
    }
    return {};
}

int QuantityOfCaption(std::string_view caption) {
    caption = Trim(caption);
    for (const ColumnCaption& column : kColumnCaptions) {
        for (int id : column.stringIds) {
            for (UiLanguage language : kLanguages) {
                if (Trim(TextOf(id, language)) == caption) return IndexOf(column.quantity);
            }
        }
    }
    return -1;
}

bool HasForeignBytes(std::string_view line) {
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t') return true;
        if (u == 0x7F) return true;
    }
    return false;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

}  // namespace

std::vector<std::string> SplitCsvLine(std::string_view line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool ParseTrendNumber(std::string_view text, float& value) {
    text = Trim(text);
    if (text.empty() || text.size() > 32) return false;
    const std::optional<double> number = ParseDecimalText(text, ',');
    if (!number || !std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(*number);
    return true;
}

CTextTrendReader::CTextTrendReader(DateOrder preferredOrder, CTrendTimeZone zone, std::optional<DateOrder> decidedOrder)
    : m_preferredOrder(preferredOrder), m_resolver(std::move(zone)) {
    if (decidedOrder) {
        m_orderDecided = true;
        m_report.dateOrder = *decidedOrder;
        m_report.dateOrderReason = DateOrderReason::Dates;
    }
}

void CTextTrendReader::RequireHeader() {
    if (!m_haveHeader && m_firstTextLine != 0 && !m_report.Refused()) Refuse(TrendRefusal::NoHeader, m_firstTextLine);
}

std::optional<std::int64_t> CTextTrendReader::LocalSecondsOf(const DateTimeText& text) {
    if (!DateOrderMatters(text)) return CalendarSecondsOf(text, DateOrder::DayFirst);
    if (m_report.dateOrderReason == DateOrderReason::NotAsked) {
        const bool monthFirstForm = text.twoDigitYear || text.twelveHour;
        m_report.dateOrder = monthFirstForm ? DateOrder::MonthFirst : m_preferredOrder;
        m_report.dateOrderReason = monthFirstForm ? DateOrderReason::FileForm : DateOrderReason::Locale;
    }
    const bool fitsDayFirst = CalendarSecondsOf(text, DateOrder::DayFirst).has_value();
    const bool fitsMonthFirst = CalendarSecondsOf(text, DateOrder::MonthFirst).has_value();
    if (!m_orderDecided && fitsDayFirst != fitsMonthFirst) {
        const DateOrder byDates = fitsDayFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
        m_orderDecided = true;
        if (byDates != m_report.dateOrder && m_readAmbiguous) m_rereadWith = byDates;
        m_report.dateOrder = byDates;
        m_report.dateOrderReason = DateOrderReason::Dates;
    }
    if (!m_orderDecided && fitsDayFirst && fitsMonthFirst) m_readAmbiguous = true;
    return CalendarSecondsOf(text, m_report.dateOrder);
}

std::optional<std::int64_t> CTextTrendReader::RecordSeconds(std::string_view stamp, bool& isDateTime) {
    stamp = Trim(stamp);
    const std::size_t cut = stamp.find_first_of(" T");
    const std::string_view date = stamp.substr(0, cut);
    if (m_day.valid && cut != std::string_view::npos && date == m_day.date) {
        // Another record of the day read last: only its clock is new.
        std::size_t at = cut;
        while (at < stamp.size() && (stamp[at] == ' ' || stamp[at] == 'T')) ++at;
        DateTimeText clock;
        isDateTime = SplitClockText(stamp.substr(at), clock);
        if (!isDateTime || clock.hour > 23 || clock.minute > 59 || clock.second > 59) return std::nullopt;
        return m_day.midnight + clock.hour * 3600 + clock.minute * 60 + clock.second;
    }
    const std::optional<DateTimeText> text = SplitDateTimeText(stamp);
    isDateTime = text.has_value();
    const std::optional<std::int64_t> seconds = text ? LocalSecondsOf(*text) : std::nullopt;
    if (seconds && cut != std::string_view::npos) {
        m_day.valid = true;
        m_day.date.assign(date);
        m_day.midnight = *seconds - (text->hour * 3600 + text->minute * 60 + text->second);
    }
    return seconds;
}

void CTextTrendReader::Feed(std::string_view bytes, CTrendTable& table) {
    FeedLines(bytes, table);
    table.SortByTime();
}

void CTextTrendReader::FeedLines(std::string_view bytes, CTrendTable& table) {
    while (!bytes.empty() && !m_report.Refused() && !m_rereadWith) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            m_pending.append(bytes);
            if (m_pending.size() > kMaxLineLength) {
                // No line of a recording is this long: read it as it is.
                std::string line = std::move(m_pending);
                m_pending.clear();
                ReadLine(line, table);
            }
            return;
        }
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!m_pending.empty()) {
            m_pending.append(line);
            std::string whole = std::move(m_pending);
            m_pending.clear();
            ReadLine(whole, table);
        } else {
            ReadLine(line, table);
        }
    }
}

void CTextTrendReader::Finish(CTrendTable& table) {
    if (!m_pending.empty() && !m_report.Refused()) {
        std::string line = std::move(m_pending);
        m_pending.clear();
        ReadLine(line, table);
    }
    table.SortByTime();
    // An empty file is an empty chart; text without a header is no recording.
    if (!m_haveHeader && m_firstTextLine != 0 && !m_report.Refused()) Refuse(TrendRefusal::NoHeader, m_firstTextLine);
}

void CTextTrendReader::Refuse(TrendRefusal refusal, std::size_t line) {
    m_report.refusal = refusal;
    m_report.refusedAt = line;
}

void CTextTrendReader::ReadLine(std::string_view line, CTrendTable& table) {
    ++m_lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line)) return;
    if (m_firstTextLine == 0) m_firstTextLine = m_lineNumber;

    if (HasForeignBytes(line)) {
        if (m_haveHeader) {
            m_report.CountDamaged(m_lineNumber);
        } else {
            Refuse(TrendRefusal::BinaryBytes, m_lineNumber);
        }
        return;
    }

    const std::string_view caption = DateCaptionAtStart(line);
    if (!caption.empty()) {
        // The separator is the first character after the caption's blanks.
        std::size_t at = caption.size();
        while (at < line.size() && line[at] == ' ') ++at;
        if (at < line.size() && (line[at] == '\t' || line[at] == ',' || line[at] == ';')) {
            const char separator = line[at];
            if (ReadHeader(SplitCsvLine(line, separator), separator, table)) return;
        }
    }

    if (!m_haveHeader) {
        // Comment lines come before the first header; a record does not.
        const std::size_t cut = line.find_first_of("\t,;");
        const std::string_view first = line.substr(0, cut);
        if (cut != std::string_view::npos && ParseRecordDateTime(first, m_preferredOrder)) {
            Refuse(TrendRefusal::RecordBeforeHeader, m_lineNumber);
        } else if (++m_linesBeforeHeader > kMaxCommentLines) {
            Refuse(TrendRefusal::NoHeader, m_firstTextLine);
        }
        return;
    }
    ReadRecord(line, table);
}

bool CTextTrendReader::ReadHeader(const std::vector<std::string>& fields, char separator, CTrendTable& table) {
    if (fields.size() < 2) return false;
    std::vector<int> columns;
    for (std::size_t i = 1; i < fields.size(); ++i) columns.push_back(QuantityOfCaption(fields[i]));
    m_separator = separator;
    m_columns = std::move(columns);
    m_haveHeader = true;
    for (int q : m_columns) {
        if (q >= 0) table.MarkPresent(static_cast<Quantity>(q));
    }
    return true;
}

void CTextTrendReader::SplitFields(std::string_view line) {
    m_fields.clear();
    if (line.find('"') == std::string_view::npos) {
        // The usual line: the fields are pieces of it.
        for (;;) {
            const std::size_t cut = line.find(m_separator);
            m_fields.push_back(line.substr(0, cut));
            if (cut == std::string_view::npos) return;
            line.remove_prefix(cut + 1);
        }
    }
    m_quotedFields = SplitCsvLine(line, m_separator);
    for (const std::string& field : m_quotedFields) m_fields.emplace_back(field);
}

void CTextTrendReader::ReadRecord(std::string_view line, CTrendTable& table) {
    SplitFields(line);
    bool isDateTime = false;
    const std::optional<std::int64_t> time = RecordSeconds(m_fields.front(), isDateTime);
    if (m_fields.size() == 1 && !isDateTime) return;  // a comment line between recordings
    if (!time || m_fields.size() != m_columns.size() + 1) {
        m_report.CountDamaged(m_lineNumber);
        return;
    }
    TrendValues values = NoValues();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const std::string_view field = Trim(m_fields[i + 1]);
        if (m_columns[i] < 0 || field == kNoValue || field.empty()) continue;
        float value = 0;
        if (!ParseTrendNumber(field, value)) {
            m_report.CountDamaged(m_lineNumber);
            return;
        }
        values[static_cast<std::size_t>(m_columns[i])] = value;
    }
    AppendRecord(table, m_resolver.Resolve(*time), values);
    ++m_report.records;
}

}  // namespace koral
