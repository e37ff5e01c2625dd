// "Data i czas": the panel clock. The dialog follows the panel's clock (or,
// without a link, the computer's) until the user picks a date or a time;
// "Czas PC" follows the computer's clock. OK writes the date of the
// calendar with the time of the picker.
#pragma once

#include <cstdint>
#include <functional>

#include "protocol/SystemTime.h"
#include "resources/TimerIds.h"
#include "settings/ClockSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QCalendarWidget;
class QTimeEdit;

namespace koral {

// The follow timers of the dialog: the panel clock and the computer clock,
// every 100 ms.
inline constexpr int kFollowPeriodMs = 100;

class CTimeDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CTimeDlg(const CKoralDecoder& panel, SettingsDialogServices services, std::function<SystemTime()> computerTime,
             QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    std::uint32_t ResultSeconds() const { return m_resultSeconds; }
    ClockFollow Follow() const { return m_follower.Follow(); }

    QCalendarWidget* Calendar() const { return m_calendar; }
    QTimeEdit* TimePicker() const { return m_time; }
    QPushButton* ComputerTimeButton() const { return m_computerTime; }

protected:
    void OnLoad(const CKoralDecoder&) override {}
    bool TakeResult() override;
    void OnDialogTimer(int id) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTime(const SystemTime& time);
    void OnComputerTime();
    void OnUserEdit();
    void StartFollowTimer();

    std::function<SystemTime()> m_computerClock;
    CClockFollower m_follower;
    std::uint32_t m_resultSeconds = 0;
    bool m_started = false;

    QCalendarWidget* m_calendar = nullptr;  // control 1004, the date
    QTimeEdit* m_time = nullptr;            // control 1005, the time of day
    QPushButton* m_computerTime = nullptr;  // control 1006, "Czas PC"
};

}  // namespace koral
