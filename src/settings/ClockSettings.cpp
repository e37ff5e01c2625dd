/*
 * Converts date-times to the panel clock's 32-bit seconds and refuses dates it cannot hold;
 * CClockFollower decides, tick by tick, which clock the dialog's controls show until the user
 * edits them.
 */
#include "settings/ClockSettings.h"

#include "resources/StringTable.h"

namespace koral {
namespace {

constexpr std::int64_t kLastPanelSecond = 0xFFFFFFFFLL;

// The panel time without a link has year 0 and fails this.
bool HasPanelClock(const SystemTime& time) { return time.wYear >= 2000; }

}  // namespace

SystemTime FirstPanelClockTime() {
    SystemTime time;
    PanelSecondsToTime(0, time);
    return time;
}

SystemTime LastPanelClockTime() {
    SystemTime time;
    PanelSecondsToTime(kLastPanelSecond, time);
    return time;
}

std::uint32_t ClockSecondsOf(const SystemTime& time) {
    // Masked to 32 bits, so a date past the last second wraps.
    return static_cast<std::uint32_t>(PanelTimeToSeconds(time) & kLastPanelSecond);
}

CChecked<std::uint32_t> ClockSecondsAtOk(const SystemTime& timeOfDay, const SystemTime& date) {
    SystemTime combined = timeOfDay;
    combined.wYear = date.wYear;
    combined.wMonth = date.wMonth;
    combined.wDay = date.wDay;
    // The year is tested first; both refusals point at the calendar.
    if (combined.wYear < 2000) return CInputError{kTimeCalendarId, IDS_DATE_BEFORE_2000, MessageIcon::Information};
    if (PanelTimeToSeconds(combined) > kLastPanelSecond) {
        return CInputError{kTimeCalendarId, IDS_CLOCK_BEYOND_PANEL, MessageIcon::Information};
    }
    return ClockSecondsOf(combined);
}

bool ClockFieldsDiffer(const SystemTime& a, const SystemTime& b) {
    return a.wYear != b.wYear || a.wMonth != b.wMonth || a.wDay != b.wDay || a.wHour != b.wHour ||
           a.wMinute != b.wMinute || a.wSecond != b.wSecond;
}

SystemTime CClockFollower::Start(const SystemTime& panelTime, const SystemTime& computerTime) {
    // A panel year before 2000 means no usable panel time, so the computer's time is shown and
    // followed.
    m_follow = HasPanelClock(panelTime) ? ClockFollow::Panel : ClockFollow::Computer;
    m_stored = m_follow == ClockFollow::Panel ? panelTime : computerTime;
    return m_stored;
}

std::optional<SystemTime> CClockFollower::OnTick(const SystemTime& panelTime, const SystemTime& computerTime) {
    if (m_follow == ClockFollow::None) return std::nullopt;
    const SystemTime& followed = m_follow == ClockFollow::Panel ? panelTime : computerTime;
    // Only a new second, or a change in a coarser field, yields a time, so the controls are set
    // about once a second.
    if (!ClockFieldsDiffer(followed, m_stored)) return std::nullopt;
    m_stored = followed;
    return m_stored;
}

SystemTime CClockFollower::OnComputerTime(const SystemTime& computerTime) {
    // Also resumes following after OnUserEdit stopped it.
    m_follow = ClockFollow::Computer;
    m_stored = computerTime;
    return m_stored;
}

}  // namespace koral
