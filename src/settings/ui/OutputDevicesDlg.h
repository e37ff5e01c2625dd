// "Opcje urządzeń zewnętrznych": which external recorder the panel serves,
// the printer, the modem or none. The panel's check byte is kept in step
// with the choice, computed from the bytes read, so OK waits for them.
#pragma once

#include <array>

#include "settings/PrintSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QRadioButton;

namespace koral {

class COutputDevicesDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    COutputDevicesDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;

    QRadioButton* RecorderButton(ExternalRecorder recorder) const {
        return m_buttons[static_cast<std::size_t>(recorder)];
    }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    // The bytes read; the check byte written is computed from them.
    int m_oldD = 0;
    int m_oldF = 0;
    ExternalRecorder m_chosen = ExternalRecorder::None;
    std::array<QRadioButton*, 3> m_buttons{};  // by ExternalRecorder
};

}  // namespace koral
