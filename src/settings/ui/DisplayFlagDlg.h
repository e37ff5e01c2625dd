// "Wyświetlanie": what the panel's display fields 3 and 4 show, its pressure
// unit and its temperature resolution.
#pragma once

#include <array>
#include <cstdint>

#include "settings/ui/PanelSettingsDlg.h"

class QGroupBox;
class QRadioButton;

namespace koral {

class CDisplayFlagDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CDisplayFlagDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    std::uint16_t ResultWord() const { return m_resultWord; }

    // A button by its control id (1083-1093), for tests.
    QRadioButton* Button(int controlId) const;

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void EnableButtons(bool enabled);

    std::uint16_t m_resultWord = 0;
    // Indexed by the value of their choice (settings/DisplaySettings.h).
    std::array<QRadioButton*, 2> m_field3{};
    std::array<QRadioButton*, 4> m_field4{};
    std::array<QRadioButton*, 2> m_unit{};
    std::array<QRadioButton*, 3> m_resolution{};
};

}  // namespace koral
