#include "settings/ui/PanelSettingsDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "resources/ui/DialogButtons.h"
#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"

namespace koral {

CPanelSettingsDlg::CPanelSettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : QDialog(parent), m_panel(panel), m_services(std::move(services)) {
    m_buttons = MakeOkCancelButtons(this);
    m_services.timers->SetExpiryHandler([this](int id) { OnTimer(id); });
}

CPanelSettingsDlg::~CPanelSettingsDlg() { m_services.timers->SetExpiryHandler(nullptr); }

QPushButton* CPanelSettingsDlg::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

void CPanelSettingsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_loaded || !m_readWait) return;
    OkButton()->setEnabled(false);
    if (!m_services.timers->IsRunning(m_readWait->timerId)) {
        m_services.timers->Start(m_readWait->timerId, m_readWait->periodMs, true);
    }
}

void CPanelSettingsDlg::LoadFromPanel() {
    if (!isVisible()) return;
    m_loaded = true;
    if (m_readWait) m_services.timers->Stop(m_readWait->timerId);
    OkButton()->setEnabled(true);
    OnLoad(m_panel);
}

void CPanelSettingsDlg::SetReadWaitOf(SettingsExchange exchange) {
    m_readWaitExchange = exchange;
    if (const std::optional<CReadWait> wait = ReadWaitOf(exchange, m_panel)) {
        SetReadWait({wait->timerId, wait->periodMs, wait->messageId, wait->icon});
    }
}

void CPanelSettingsDlg::OnTimer(int id) {
    if (!m_readWait || id != m_readWait->timerId) {
        OnDialogTimer(id);
        return;
    }
    m_services.timers->Stop(id);
    if (m_loaded || !isVisible()) return;
    // The panel may have reported its modem or printer support switched off
    // while the read was waiting: the message says so.
    if (m_readWaitExchange) SetReadWaitOf(*m_readWaitExchange);
    ShowMessage(m_readWait->messageId, m_readWait->icon);
    reject();
}

void CPanelSettingsDlg::accept() {
    // OK is disabled until the read arrives; Enter must not get round that.
    if (m_readWait && !m_loaded) return;
    if (!TakeResult()) return;
    QDialog::accept();
}

void CPanelSettingsDlg::done(int result) {
    if (m_readWait) m_services.timers->Stop(m_readWait->timerId);
    QDialog::done(result);
}

void CPanelSettingsDlg::ShowMessage(int stringId, MessageIcon icon) {
    if (m_services.messages != nullptr) m_services.messages->Show(this, Tr(stringId), MessageButtons::Ok, icon);
}

void CPanelSettingsDlg::TakeLeftText(QLineEdit* edit, const CChecked<std::string>& text) {
    if (!text.Ok()) {
        ShowMessage(text.Error().stringId, text.Error().icon);
        return;
    }
    edit->setText(QString::fromStdString(text.Value()));
}

MessageAnswer CPanelSettingsDlg::Ask(int stringId, MessageIcon icon) {
    if (m_services.messages == nullptr) return MessageAnswer::No;
    return m_services.messages->Show(this, Tr(stringId), MessageButtons::YesNo, icon);
}

void CPanelSettingsDlg::Refuse(const CInputError& error) {
    if (m_services.messages != nullptr) {
        const QString format = Tr(error.stringId);
        QString text = format;
        if (format.contains(QStringLiteral("%s"))) {
            text = TrArg(error.stringId, QString::fromStdString(error.textArgument));
        } else if (format.contains(QStringLiteral("%d"))) {
            text = TrArg(error.stringId, error.argument);
        }
        m_services.messages->Show(this, text, MessageButtons::Ok, error.icon);
    }
    if (error.controlId == 0) return;
    auto* control = findChild<QWidget*>(QString::number(error.controlId));
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

}  // namespace koral
