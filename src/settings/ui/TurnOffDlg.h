// "Ustawienie czasu autowyłączania": how long the panel stays on, set in
// steps of 5 seconds up to 20:55.
#pragma once

#include "settings/ui/PanelSettingsDlg.h"

class QTimeEdit;

namespace koral {

class CTurnOffDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CTurnOffDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    int ResultUnits() const { return m_resultUnits; }

    QTimeEdit* TimePicker() const { return m_time; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    int m_resultUnits = 0;
    QTimeEdit* m_time = nullptr;  // control 1005
};

}  // namespace koral
