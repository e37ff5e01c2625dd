// "Zmiana hasła PAP": the password of the modem's PAP login. The dialog
// reads nothing; it collects the password and, after a question, hands it to
// the write. The password is the user's secret: masked, never stored.
#pragma once

#include "settings/Secrets.h"
#include "settings/ui/PanelSettingsDlg.h"

namespace koral {

class CSecretEdit;

class CPAPDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CPAPDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    CSecretEdit* PasswordEdit() const { return m_edit; }
    // Whether the dialog still holds a password taken at OK (for tests).
    bool HoldsSecret() const { return !m_password.Bytes().empty(); }
    // Forgets the password taken at OK.
    void WipeResult() { m_password = CSecretText(); }

protected:
    void OnLoad(const CKoralDecoder&) override {}
    bool TakeResult() override;

private:
    CSecretEdit* m_edit = nullptr;
    CSecretText m_password;
};

}  // namespace koral
