/*
 * Collects a new PAP password in a masked edit. At OK, PapPasswordOf checks it and a Yes/No
 * question confirms it. It is then moved into m_password and wiped from the edit, and StoreResult
 * later hands it to ApplyPapPassword.
 */
#include "settings/ui/PAPDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/PanelTexts.h"
#include "settings/ui/SecretEdit.h"

namespace koral {

CPAPDlg::CPAPDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Zmiana hasła PAP"));
    // Not cut at the panel's 32 characters: a longer password is refused at
    // OK with a message naming the limit.
    m_edit = new CSecretEdit(kPapEditId, this);
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(TrDialog("Hasło użytkownika PAP"), this);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Buttons());
}

bool CPAPDlg::TakeResult() {
    // A refused password stays in the edit so it can be corrected.
    CChecked<CSecretText> password = PapPasswordOf(m_edit->Utf8Secret().Bytes());
    if (!password.Ok()) {
        Refuse(password.Error());
        return false;
    }
    // A No answer keeps the dialog open with the password still in the edit. Without a message
    // service, Ask always answers No.
    if (Ask(IDS_CONFIRM_PAP, MessageIcon::Warning) != MessageAnswer::Yes) return false;
    m_password = std::move(password.Value());
    // The edit is wiped only after acceptance, so a No leaves the entry in place to change.
    m_edit->Wipe();
    return true;
}

void CPAPDlg::StoreResult(COutgoingValues& out) const { ApplyPapPassword(m_password, out); }

}  // namespace koral
