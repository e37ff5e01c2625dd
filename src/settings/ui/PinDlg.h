// "Numer PIN karty SIM": the PIN the panel's modem gives its SIM card. The
// dialog reads nothing; it collects four digits and, after a question, hands
// them to the write. The PIN is the user's secret: masked, never stored.
#pragma once

#include "settings/ui/PanelSettingsDlg.h"

namespace koral {

class CSecretEdit;

class CPinDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CPinDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);
    ~CPinDlg() override;

    void StoreResult(COutgoingValues& out) const override;
    CSecretEdit* PinEdit() const { return m_edit; }
    // Whether the dialog still holds a PIN taken at OK (for tests).
    bool HoldsSecret() const { return m_hasPin; }
    // Forgets the PIN taken at OK.
    void WipeResult();

protected:
    void OnLoad(const CKoralDecoder&) override {}
    bool TakeResult() override;

private:
    CSecretEdit* m_edit = nullptr;
    int m_pin = 0;
    bool m_hasPin = false;
};

}  // namespace koral
