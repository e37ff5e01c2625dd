/*
 * Converts between the 0/1 integers that KoralSettings keeps for the LOG keys and the booleans of
 * RecordingSettings. Any non-zero flag reads as true and is stored back as 1, so a file's 2
 * becomes 1 after a round trip.
 */
#include "app/RecordingConfiguration.h"

namespace koral {

RecordingSettings RecordingSettingsOf(const KoralSettings& s) {
    RecordingSettings r;
    r.m_logText = s.m_logText != 0;
    r.m_logBinary = s.m_logBinary != 0;
    r.m_textFileName = s.m_textFileName;
    r.m_binaryFileName = s.m_binaryFileName;
    // The interval arrives already clamped by LoadSettings; interval and separator are copied
    // unchanged both ways.
    r.m_interval = s.m_interval;
    r.m_separator = s.m_separator;
    r.m_colTemp1 = s.m_colTemp1 != 0;
    r.m_colTemp2 = s.m_colTemp2 != 0;
    r.m_colRh = s.m_colRh != 0;
    r.m_colPressure = s.m_colPressure != 0;
    r.m_colDp = s.m_colDp != 0;
    r.m_colWb = s.m_colWb != 0;
    r.m_addComment = s.m_addComment != 0;
    r.m_addSerial = s.m_addSerial != 0;
    return r;
}

// Only the LOG fields are written; every other field of `s` keeps its value.
void StoreRecordingSettings(const RecordingSettings& r, KoralSettings& s) {
    s.m_logText = r.m_logText ? 1 : 0;
    s.m_logBinary = r.m_logBinary ? 1 : 0;
    s.m_textFileName = r.m_textFileName;
    s.m_binaryFileName = r.m_binaryFileName;
    s.m_interval = r.m_interval;
    s.m_separator = r.m_separator;
    s.m_colTemp1 = r.m_colTemp1 ? 1 : 0;
    s.m_colTemp2 = r.m_colTemp2 ? 1 : 0;
    s.m_colRh = r.m_colRh ? 1 : 0;
    s.m_colPressure = r.m_colPressure ? 1 : 0;
    s.m_colDp = r.m_colDp ? 1 : 0;
    s.m_colWb = r.m_colWb ? 1 : 0;
    s.m_addComment = r.m_addComment ? 1 : 0;
    s.m_addSerial = r.m_addSerial ? 1 : 0;
}

}  // namespace koral
