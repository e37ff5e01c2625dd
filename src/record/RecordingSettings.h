// The recording settings: what the options dialog edits and the
// configuration keeps (section LOG), except the comment, which lives only
// while the program runs.
#pragma once

#include <algorithm>
#include <string>

#include "display/Quantity.h"

namespace koral {

// The recording interval, seconds: 00:00:01 ... 23:59:59.
inline constexpr int kMinRecordingInterval = 1;
inline constexpr int kMaxRecordingInterval = 86399;

constexpr int ClampRecordingInterval(int seconds) {
    return std::clamp(seconds, kMinRecordingInterval, kMaxRecordingInterval);
}

// Column separators of the text file.
enum RecordSeparator : int { kSeparatorTab = 0, kSeparatorComma = 1, kSeparatorSemicolon = 2 };

struct RecordingSettings {
    bool m_logText = false;
    bool m_logBinary = false;
    std::string m_textFileName;
    std::string m_binaryFileName;
    int m_interval = 60;
    int m_separator = kSeparatorTab;  // any other value acts as the tab
    bool m_colTemp1 = true, m_colTemp2 = true, m_colRh = true, m_colPressure = true, m_colDp = true, m_colWb = true;
    bool m_addComment = false;
    bool m_addSerial = false;
    std::string m_comment;

    bool Column(Quantity q) const;
    void SetColumn(Quantity q, bool ticked);
    // At least one quantity is ticked (the dialog's OK needs one).
    bool AnyColumn() const;

    friend bool operator==(const RecordingSettings&, const RecordingSettings&) = default;
};

}  // namespace koral
