// "Ustawienia modemu": how the panel's modem raises alarms and passes its
// records on, the SMS numbers, the server address and port, APN, PAP login
// and the station name.
#pragma once

#include <array>
#include <vector>

#include "settings/ModemSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace koral {

class CIpAddressEdit;
class CLeaveEdit;

class CModemSettingsDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CModemSettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    const CModemSettingsResult& Result() const { return m_result; }

    // Controls, for tests: radio buttons and boxes by their ids.
    QAbstractButton* Button(int id) const;
    CLeaveEdit* NumberEdit(int index) const { return m_numbers[static_cast<std::size_t>(index)]; }
    // The fixed "+" before number `index`.
    QLabel* PlusLabel(int index) const { return m_plus[static_cast<std::size_t>(index)]; }
    CLeaveEdit* StationEdit() const { return m_station; }
    CLeaveEdit* ApnEdit() const { return m_apn; }
    CLeaveEdit* LoginEdit() const { return m_login; }
    CLeaveEdit* PortEdit() const { return m_port; }
    CIpAddressEdit* IpEdit() const { return m_ip; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    CModemSettingsControls Controls() const;
    void ReduceToFirstWord(CLeaveEdit* edit);
    std::vector<QWidget*> DataControls() const;

    CModemSettingsResult m_result;
    QRadioButton* m_pppDisconnecting = nullptr;  // 1063
    QRadioButton* m_pppContinuous = nullptr;     // 1064
    QRadioButton* m_tcp = nullptr;               // 1061
    QRadioButton* m_udp = nullptr;               // 1062
    QRadioButton* m_memory = nullptr;            // 1056
    QRadioButton* m_modem = nullptr;             // 1057
    QRadioButton* m_memoryAndModem = nullptr;    // 1058
    QCheckBox* m_sms = nullptr;                  // 1059
    QCheckBox* m_network = nullptr;              // 1060
    CLeaveEdit* m_station = nullptr;
    CIpAddressEdit* m_ip = nullptr;
    CLeaveEdit* m_port = nullptr;
    CLeaveEdit* m_apn = nullptr;
    CLeaveEdit* m_login = nullptr;
    std::array<CLeaveEdit*, 4> m_numbers{};
    std::array<QLabel*, 4> m_plus{};
};

}  // namespace koral
