// "Ustawienia progów alarmowych modemu": the thresholds whose crossing the
// modem reports, which of them it reports, their hystereses and how often
// the alarm is repeated.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ModemAlarmSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QCheckBox;

namespace koral {

class CLeaveEdit;
class SNumberEdit;

class CModemAlarmDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    // `decimalPoint`: the separator of the user's locale, for the values shown.
    CModemAlarmDlg(const CKoralDecoder& panel, SettingsDialogServices services, std::string decimalPoint,
                   QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    const CModemAlarmResult& Result() const { return m_result; }

    // Entry 0-11 (0-7 thresholds, even lower, odd upper; 8-11 hystereses).
    SNumberEdit* EntryEdit(int entry) const { return m_entries[static_cast<std::size_t>(entry)]; }
    QCheckBox* SignalledBox(int index) const { return m_signalled[static_cast<std::size_t>(index)]; }
    CLeaveEdit* HoursEdit() const { return m_hours; }
    CLeaveEdit* MinutesEdit() const { return m_minutes; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void OnEntryLeft(std::size_t entry);
    void OnRepeatLeft(CLeaveEdit* edit, CChecked<std::string> (*rule)(std::string_view));
    CModemAlarmControls Controls() const;
    std::vector<QWidget*> DataControls() const;

    std::string m_decimalPoint;
    CModemAlarmResult m_result;
    std::array<SNumberEdit*, kModemAlarmEntryCount> m_entries{};
    std::array<QCheckBox*, kAlarmThresholdCount> m_signalled{};
    CLeaveEdit* m_hours = nullptr;
    CLeaveEdit* m_minutes = nullptr;
};

}  // namespace koral
