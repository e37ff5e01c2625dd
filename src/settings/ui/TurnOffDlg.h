// "Ustawienie czasu autowyłączania": how long the panel stays on, set in
// steps of 5 seconds up to 20:55. A longer time the panel holds is shown in
// a note and kept unless the user picks another.
#pragma once

#include <QTime>

#include "settings/ui/PanelSettingsDlg.h"

class QLabel;
class QTimeEdit;

namespace koral {

class CTurnOffDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CTurnOffDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    int ResultUnits() const { return m_resultUnits; }

    QTimeEdit* TimePicker() const { return m_time; }
    // The note shown when the panel's time lies beyond the picker.
    QLabel* BeyondNote() const { return m_beyond; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    int m_resultUnits = 0;
    int m_panelUnits = 0;
    bool m_picked = false;  // the user has changed the time
    QTime m_shownAtLoad;
    QTimeEdit* m_time = nullptr;  // control 1005
    QLabel* m_beyond = nullptr;
};

}  // namespace koral
