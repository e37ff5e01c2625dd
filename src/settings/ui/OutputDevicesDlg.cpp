/*
 * Offers three exclusive radio buttons for the external recorder: none, printer or modem. OnLoad
 * reads the current choice and the two bytes it comes from. TakeResult turns the checked button
 * into an ExternalRecorder, and StoreResult passes the old bytes and that choice to
 * ApplyExternalDevices.
 */
#include "settings/ui/OutputDevicesDlg.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"

namespace koral {
namespace {

QRadioButton* NewRadio(const char* polish, int id, QWidget* parent) {
    auto* radio = new QRadioButton(TrDialog(polish), parent);
    radio->setObjectName(QString::number(id));
    radio->setEnabled(false);  // until the panel's bytes are known
    return radio;
}

}  // namespace

COutputDevicesDlg::COutputDevicesDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Opcje urządzeń zewnętrznych"));
    SetReadWaitOf(SettingsExchange::ExternalDevices);
    // The list order must follow the ExternalRecorder values, because RecorderButton indexes
    // m_buttons by the enum. The ids do not follow that order.
    m_buttons = {NewRadio("Brak obsługi zewnętrznego rejestratora", 1110, this),
                 NewRadio("Obsługa drukarki", 1109, this), NewRadio("Obsługa modemu", 1112, this)};
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* button : m_buttons) layout->addWidget(button);
    layout->addWidget(Buttons());
}

void COutputDevicesDlg::OnLoad(const CKoralDecoder& panel) {
    const COutputsControls read = OutputsControlsFromPanel(panel);
    // These bytes are kept for StoreResult, which rebuilds the state read from them.
    m_oldD = read.oldD;
    m_oldF = read.oldF;
    for (QRadioButton* button : m_buttons) button->setEnabled(true);
    RecorderButton(read.recorder)->setChecked(true);
}

bool COutputDevicesDlg::TakeResult() {
    // Modem is checked first, then printer; neither checked means None.
    m_chosen = RecorderButton(ExternalRecorder::Modem)->isChecked()     ? ExternalRecorder::Modem
               : RecorderButton(ExternalRecorder::Printer)->isChecked() ? ExternalRecorder::Printer
                                                                        : ExternalRecorder::None;
    return true;
}

void COutputDevicesDlg::StoreResult(COutgoingValues& out) const {
    // The recorder that was read is derived again from m_oldD rather than stored separately.
    ApplyExternalDevices(COutputsControls{ExternalRecorderOf(m_oldD), m_oldD, m_oldF}, m_chosen, out);
}

}  // namespace koral
