// The panel clock dialog ("Data i czas"): the seconds a clock write sends,
// the dates the panel clock can hold, and which clock the dialog follows.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/SystemTime.h"
#include "settings/SettingsResult.h"

namespace koral {

// Controls of the clock dialog.
inline constexpr int kTimeCalendarId = 1004;
inline constexpr int kTimePickerId = 1005;

// The first and the last second the panel clock can hold: 0 and 2^32 - 1
// seconds, counted with every year divisible by 4 a leap year.
SystemTime FirstPanelClockTime();
SystemTime LastPanelClockTime();

// Seconds since 2000-01-01 00:00:00 for a local date-time, without any time
// zone, modulo 2^32.
std::uint32_t ClockSecondsOf(const SystemTime& time);

// The date-time at OK: the time of day of the picker, the date of the
// calendar. Refused before the year 2000 (message 141, information icon) and
// after the panel clock's last second, where the seconds would wrap to a
// date near 2000.
CChecked<std::uint32_t> ClockSecondsAtOk(const SystemTime& timeOfDay, const SystemTime& date);

// Which clock the dialog shows while it runs.
enum class ClockFollow { Panel, Computer, None };

// The follow rule of the clock dialog. Ticks come every 100 ms; a tick gives
// the date-time to set into both controls when the followed clock shows a
// new second. Without a link the panel time has year 0: the dialog then
// starts from the computer's time and follows it.
class CClockFollower {
public:
    // The date-time the controls start with.
    SystemTime Start(const SystemTime& panelTime, const SystemTime& computerTime);

    std::optional<SystemTime> OnTick(const SystemTime& panelTime, const SystemTime& computerTime);

    // "Czas PC": the computer's time now, then followed.
    SystemTime OnComputerTime(const SystemTime& computerTime);

    // The user changed the time or picked a date: follow nothing more.
    void OnUserEdit() { m_follow = ClockFollow::None; }

    ClockFollow Follow() const { return m_follow; }
    const SystemTime& Stored() const { return m_stored; }

private:
    ClockFollow m_follow = ClockFollow::Panel;
    SystemTime m_stored{};
};

// Year, month, day, hour, minute or second differ (weekday and milliseconds
// take no part).
bool ClockFieldsDiffer(const SystemTime& a, const SystemTime& b);

}  // namespace koral
