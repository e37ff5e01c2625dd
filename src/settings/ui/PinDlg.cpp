#include "settings/ui/PinDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/ui/SecretEdit.h"

namespace koral {

CPinDlg::CPinDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Numer PIN karty SIM"));
    // Whatever is typed stays, dots for the user to count: OK refuses
    // anything but four digits rather than cutting or dropping keys unseen.
    m_edit = new CSecretEdit(kPinEditId, this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(TrDialog("Numer PIN"), this);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Buttons());
}

CPinDlg::~CPinDlg() { WipeResult(); }

void CPinDlg::WipeResult() {
    // Through a volatile reference, so the store is not dropped as dead.
    volatile int& pin = m_pin;
    pin = 0;
    m_hasPin = false;
}

bool CPinDlg::TakeResult() {
    const CSecretText typed = m_edit->Utf8Secret();
    const CChecked<int> pin = PinOf(typed.Bytes());
    if (!pin.Ok()) {
        Refuse(pin.Error());
        return false;
    }
    if (Ask(IDS_CONFIRM_PIN, MessageIcon::Warning) != MessageAnswer::Yes) return false;
    m_pin = pin.Value();
    m_hasPin = true;
    m_edit->Wipe();
    return true;
}

void CPinDlg::StoreResult(COutgoingValues& out) const { ApplyPin(m_pin, out); }

}  // namespace koral
