// "Sygnalizacja przekroczeń": lower and upper thresholds of the two
// temperatures, the humidity and the pressure whose crossing the panel
// signals, which of them it signals, and the delay before it does.
#pragma once

#include <array>
#include <string>

#include "settings/AlarmSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QCheckBox;

namespace koral {

class CLeaveEdit;
class SNumberEdit;

class CAlarmDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    // `decimalPoint`: the separator of the user's locale, for the thresholds shown.
    CAlarmDlg(const CKoralDecoder& panel, SettingsDialogServices services, std::string decimalPoint,
              QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    const CAlarmResult& Result() const { return m_result; }

    // Threshold i (0-7, even lower, odd upper) and its box; the delay edit.
    SNumberEdit* ThresholdEdit(int index) const { return m_thresholds[static_cast<std::size_t>(index)]; }
    QCheckBox* SignalledBox(int index) const { return m_signalled[static_cast<std::size_t>(index)]; }
    CLeaveEdit* DelayEdit() const { return m_delay; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void OnThresholdLeft(std::size_t index);
    void OnDelayLeft();
    CAlarmControls Controls() const;

    std::string m_decimalPoint;
    CAlarmResult m_result;
    std::array<SNumberEdit*, kAlarmThresholdCount> m_thresholds{};
    std::array<QCheckBox*, kAlarmThresholdCount> m_signalled{};
    CLeaveEdit* m_delay = nullptr;  // control 1029, whole minutes
};

}  // namespace koral
