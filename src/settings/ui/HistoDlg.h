// "Wyświetlanie historii na panelu": which quantities the panel's history
// view shows, or automatically those the logger records.
#pragma once

#include <array>
#include <cstdint>

#include "settings/ui/PanelSettingsDlg.h"

class QCheckBox;

namespace koral {

class CHistoDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CHistoDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    std::uint16_t ResultWord() const { return m_resultWord; }

    QCheckBox* Automatic() const { return m_automatic; }
    // A quantity box by its control id (1046, 1047, 1008, 1007), for tests.
    QCheckBox* Box(int controlId) const;

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void ApplyAutomaticRule();

    std::uint16_t m_resultWord = 0;
    QCheckBox* m_automatic = nullptr;  // control 1121
    QCheckBox* m_temp1 = nullptr;      // 1046
    QCheckBox* m_temp2 = nullptr;      // 1047
    QCheckBox* m_humidity = nullptr;   // 1008
    QCheckBox* m_pressure = nullptr;   // 1007
};

}  // namespace koral
