// "Ustawienie ciśnienia domyślnego": the pressure the panel uses without a
// barometer, 690 .. 1200 hPa, stored in steps of 2 hPa.
#pragma once

#include "settings/ui/PanelSettingsDlg.h"

namespace koral {

class SNumberEdit;

class CPressDefaultDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CPressDefaultDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    int ResultCode() const { return m_resultCode; }

    SNumberEdit* PressureEdit() const { return m_pressure; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void OnPressureLeft();

    int m_resultCode = 0;
    SNumberEdit* m_pressure = nullptr;  // control 1092
};

}  // namespace koral
