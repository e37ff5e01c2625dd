/*
 * Base of the panel settings dialogs. The constructor routes timer expiry to OnTimer. showEvent
 * disables OK and starts the read-wait timer. LoadFromPanel stops the timer and calls the
 * subclass's OnLoad, while OnTimer, if the wait runs out first, shows the wait's message and
 * rejects. accept closes only when the subclass's TakeResult succeeds. Refuse, SayLimit, Ask and
 * ShowMessage go through the message service and stay silent when there is none.
 */
#include "settings/ui/PanelSettingsDlg.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>

#include "resources/ui/DialogButtons.h"
#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"

namespace koral {

CPanelSettingsDlg::CPanelSettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : QDialog(parent), m_panel(panel), m_services(std::move(services)) {
    m_buttons = MakeOkCancelButtons(this);
    // Enter in a field means OK; the focus starts in a field, not on a button.
    OkButton()->setDefault(true);
    // The handler captures this. The destructor clears it so that an expiry does not call into a
    // destroyed dialog.
    m_services.timers->SetExpiryHandler([this](int id) { OnTimer(id); });
}

CPanelSettingsDlg::~CPanelSettingsDlg() { m_services.timers->SetExpiryHandler(nullptr); }

QPushButton* CPanelSettingsDlg::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }
QPushButton* CPanelSettingsDlg::CancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }

void CPanelSettingsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs only on the first show: the tab order and the title width are fixed once. A dialog
    // with no read wait gets its focus now, since no load will come.
    if (!m_shown) {
        m_shown = true;
        PutButtonsLast();
        KeepTitleWhole();
        if (!m_readWait) FocusFirstField();
    }
    // On each show before the reply, OK is disabled again. The timer is started only if it is not
    // already running, so showing the dialog again does not restart the wait.
    if (m_loaded || !m_readWait) return;
    OkButton()->setEnabled(false);
    if (!m_services.timers->IsRunning(m_readWait->timerId)) {
        m_services.timers->Start(m_readWait->timerId, m_readWait->periodMs, true);
    }
}

void CPanelSettingsDlg::LoadFromPanel() {
    // A reply that arrives while the dialog is hidden is ignored and m_loaded stays false, so this
    // must be called again once the dialog is shown.
    if (!isVisible()) return;
    m_loaded = true;
    // The timer is stopped before OnLoad so an expiry can no longer reject the dialog.
    if (m_readWait) m_services.timers->Stop(m_readWait->timerId);
    OkButton()->setEnabled(true);
    OnLoad(m_panel);
    FocusFirstField();
}

QWidget* CPanelSettingsDlg::FirstField() const {
    QWidget* firstChoice = nullptr;
    // Walks the focus chain once, skipping the button box and any disabled, hidden or non-Tab
    // widget. The first text field is returned at once; the first button seen is kept as a
    // fallback.
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (w == m_buttons || m_buttons->isAncestorOf(w)) continue;
        if (!w->isEnabled() || !w->isVisibleTo(this) || (w->focusPolicy() & Qt::TabFocus) == 0) continue;
        // A spin box's inner line edit stands for its spin box, which is returned instead.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr) return w->parentWidget();
        if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
            qobject_cast<QTextEdit*>(w) != nullptr) {
            return w;
        }
        if (firstChoice == nullptr && qobject_cast<QAbstractButton*>(w) != nullptr) firstChoice = w;
    }
    // Of a group of exclusive choices, the one chosen takes the focus.
    if (auto* radio = qobject_cast<QRadioButton*>(firstChoice); radio != nullptr && !radio->isChecked()) {
        // Only buttons with the same direct parent are searched, which is the box Group builds. A
        // checked but disabled button is passed over.
        for (QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (other->isChecked() && other->isEnabled()) return other;
        }
    }
    return firstChoice;
}

void CPanelSettingsDlg::FocusFirstField() {
    // A field the user (or the dialog itself) has put the focus in keeps it.
    const QWidget* focused = focusWidget();
    // Focus on OK or Cancel does not count as a field holding the focus.
    if (focused != nullptr && focused->isEnabled() && !m_buttons->isAncestorOf(focused)) return;
    QWidget* field = FirstField();
    if (field == nullptr) return;
    // As the Tab key would: a text field's text is selected, so digits typed
    // at once replace it.
    field->setFocus(Qt::TabFocusReason);
}

int TitleBarWidthFor(const QWidget& window) {
    // Title bars commonly use a bold face of the window's font; beside the
    // title stand the window's icon and its buttons, about a bar's height each.
    QFont titleFont = window.font();
    titleFont.setBold(true);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // Example: a title 200 px wide with a 20 px bar needs 200 + 5 × 20 = 300 px. A bar under 16 px
    // counts as 16.
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) + 5 * std::max(bar, 16);
}

void CPanelSettingsDlg::KeepTitleWhole() {
    const int needed = TitleBarWidthFor(*this);
    // The dialog is only ever widened here, never narrowed.
    if (minimumWidth() < needed) setMinimumWidth(needed);
    if (width() < needed) resize(needed, height());
}

void CPanelSettingsDlg::PutButtonsLast() {
    QWidget* last = nullptr;
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        // After the walk, last is the final widget in the chain outside the button box.
        if (w != m_buttons && !m_buttons->isAncestorOf(w)) last = w;
    }
    if (last == nullptr) return;
    // The order becomes last field, then OK, then Cancel.
    QWidget::setTabOrder(last, OkButton());
    QWidget::setTabOrder(OkButton(), CancelButton());
}

void CPanelSettingsDlg::SetReadWaitOf(SettingsExchange exchange) {
    m_readWaitExchange = exchange;
    // When the rules give no wait for this exchange, m_readWait is left unchanged. Without a wait,
    // OK is never disabled.
    if (const std::optional<CReadWait> wait = ReadWaitOf(exchange, m_panel)) {
        SetReadWait({wait->timerId, wait->periodMs, wait->messageId, wait->icon});
    }
}

void CPanelSettingsDlg::OnTimer(int id) {
    // Any other id goes to the subclass.
    if (!m_readWait || id != m_readWait->timerId) {
        OnDialogTimer(id);
        return;
    }
    m_services.timers->Stop(id);
    // A wait that expires after the load, or while the dialog is hidden, only stops the timer.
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
    // Stopping the timer here covers OK, Cancel and the reject from OnTimer alike.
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
    // A refused entry is left as typed; only an accepted one is replaced by the rule's text.
    edit->setText(QString::fromStdString(text.Value()));
}

void CPanelSettingsDlg::SayLimit(int limit) {
    if (m_services.messages != nullptr) {
        m_services.messages->Show(this, TrArg(IDS_TEXT_TOO_LONG, limit), MessageButtons::Ok, MessageIcon::Warning);
    }
}

MessageAnswer CPanelSettingsDlg::Ask(int stringId, MessageIcon icon) {
    if (m_services.messages == nullptr) return MessageAnswer::No;
    return m_services.messages->Show(this, Tr(stringId), MessageButtons::YesNo, icon);
}

void CPanelSettingsDlg::Refuse(const CInputError& error) {
    if (m_services.messages != nullptr) {
        const QString format = Tr(error.stringId);
        QString text = format;
        // The translated text decides which argument is used: a "%s" takes textArgument, otherwise
        // a "%d" takes argument, otherwise the text is shown as it is.
        if (format.contains(QStringLiteral("%s"))) {
            text = TrArg(error.stringId, QString::fromStdString(error.textArgument));
        } else if (format.contains(QStringLiteral("%d"))) {
            text = TrArg(error.stringId, error.argument);
        }
        m_services.messages->Show(this, text, MessageButtons::Ok, error.icon);
    }
    // A controlId of 0 names no control. Otherwise the control is found by its object name, and a
    // line edit also has its text selected so that typing replaces it.
    if (error.controlId == 0) return;
    auto* control = findChild<QWidget*>(QString::number(error.controlId));
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

}  // namespace koral
