// What every panel settings dialog has in common. The dialog opens while the
// panel is asked for its settings; its controls are filled only from the
// reply (LoadFromPanel), and OK stays disabled until then, so a dialog never
// writes values it did not read. When the reply does not come within the
// dialog's read wait, the dialog shows its message and closes as cancelled.
// On OK the dialog checks its controls and keeps its result until the
// window copies it into the outgoing values (StoreResult).
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "display/TimerService.h"
#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "resources/MessageIcon.h"
#include "resources/ui/MessageService.h"
#include "sequencer/SettingsExchange.h"
#include "settings/SettingsResult.h"

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace koral {

// What a settings dialog is given by the window that shows it.
struct SettingsDialogServices {
    IMessageService* messages = nullptr;
    // The dialog's own timers (its read wait); tests hand in a virtual clock.
    std::unique_ptr<ITimerService> timers;
};

// The width a window needs for its whole title in the window manager's bar.
int TitleBarWidthFor(const QWidget& window);

class CPanelSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // How long the dialog waits for the panel's reply, and what it says then.
    struct ReadWait {
        int timerId;
        int periodMs;
        int messageId;
        MessageIcon icon = MessageIcon::Warning;
    };

    CPanelSettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent);
    ~CPanelSettingsDlg() override;

    // The dialog's read sequence has completed: fills the controls from the
    // panel state and enables OK. Does nothing while the dialog is not shown.
    void LoadFromPanel();
    bool Loaded() const { return m_loaded; }

    // After OK: the dialog's result into the values the write sends.
    virtual void StoreResult(COutgoingValues& out) const = 0;

    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    ITimerService& Timers() { return *m_services.timers; }

public slots:
    void accept() override;

protected:
    // Subclasses that read from the panel call this in their constructor.
    void SetReadWait(ReadWait wait) { m_readWait = wait; }
    // The read wait the panel settings rules give `exchange`.
    void SetReadWaitOf(SettingsExchange exchange);
    // Fills the controls from the panel state.
    virtual void OnLoad(const CKoralDecoder& panel) = 0;
    // Checks the controls at OK and keeps the result; false keeps the dialog
    // open (the subclass has told the user why).
    virtual bool TakeResult() = 0;
    // The OK/"Anuluj" buttons, for the subclass to add at the bottom.
    QDialogButtonBox* Buttons() const { return m_buttons; }
    void ShowMessage(int stringId, MessageIcon icon);
    // A field refused a key or a paste at its limit: the user is told the limit.
    void SayLimit(int limit);
    // A field was left: it shows the text its rule gave back, or, when the
    // rule refused the entry, the rule's message is said once and the entry
    // stays as typed so the user can go on.
    void TakeLeftText(QLineEdit* edit, const CChecked<std::string>& text);
    // A Yes/No question; No when the dialog has no message service.
    MessageAnswer Ask(int stringId, MessageIcon icon);
    // An entry the rules refused: its message once, and the focus on the
    // control that holds it (its object name is the control's id).
    void Refuse(const CInputError& error);
    // Timers of the dialog other than its read wait.
    virtual void OnDialogTimer(int /*id*/) {}
    // Where the focus goes when the panel's values arrive (or, in a dialog
    // that reads nothing, when it opens), so that typing goes into the
    // dialog and Enter means OK: the first enabled text field in the tab
    // order, else its first enabled choice (the chosen one of a group).
    virtual QWidget* FirstField() const;
    const CKoralDecoder& Panel() const { return m_panel; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void OnTimer(int id);
    void FocusFirstField();
    // OK and "Anuluj" come after every control in the tab order.
    void PutButtonsLast();
    // Wide enough for the window manager to show the whole title.
    void KeepTitleWhole();

    const CKoralDecoder& m_panel;
    SettingsDialogServices m_services;
    std::optional<ReadWait> m_readWait;
    std::optional<SettingsExchange> m_readWaitExchange;  // set by SetReadWaitOf
    bool m_loaded = false;
    bool m_shown = false;
    QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace koral
