// "Informacje o panelu": what the panel is (firmware, serial number, memory,
// barometer, printer and modem support) and which probe it has. Read only:
// its one button closes it at any time.
#pragma once

#include "settings/ui/PanelSettingsDlg.h"

class QLabel;

namespace koral {

class CInfoDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CInfoDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues&) const override {}

    QLabel* PanelText() const { return m_panelText; }
    QLabel* ProbeText() const { return m_probeText; }
    // The button that closes the dialog.
    QPushButton* CloseButton() const;

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override { return true; }

private:
    QLabel* m_panelText = nullptr;  // control 1072
    QLabel* m_probeText = nullptr;  // control 1073
};

}  // namespace koral
