// "Opcje drukowania": how the panel's printer prints, and (from firmware
// 2.06) the header it prints above each printout, in three print styles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/PrintHeader.h"
#include "settings/PrintSettings.h"
#include "settings/ui/PanelSettingsDlg.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace koral {

class CPrintHeaderEdit;

class CPrintFlagDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CPrintFlagDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    void StoreResult(COutgoingValues& out) const override;
    // What OK gave: the options word and the header bytes.
    std::uint16_t ResultOptions() const { return m_resultOptions; }
    const std::string& ResultHeader() const { return m_resultHeader; }

    // Controls, for tests: buttons and the box by their ids.
    QAbstractButton* Button(int id) const;
    CPrintHeaderEdit* HeaderEdit() const { return m_header; }
    QPushButton* StyleButton(PrintStyle style) const { return m_styleButtons[static_cast<std::size_t>(style)]; }
    QLabel* ByteCount() const { return m_byteCount; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void ChooseStyle(PrintStyle style);
    CPrintOptions Options() const;
    void ShowByteCount(int bytes);

    std::uint16_t m_resultOptions = 0;
    std::string m_resultHeader;
    std::string m_headerRead;
    std::array<QRadioButton*, 2> m_printer{};     // Tekla, Tekla-r
    std::array<QRadioButton*, 4> m_spacing{};     // 1 .. 4
    std::array<QRadioButton*, 3> m_recording{};   // by PrintRecording
    std::array<QRadioButton*, 4> m_dateFormat{};  // by PrintDateFormat
    QCheckBox* m_sensorLine = nullptr;
    CPrintHeaderEdit* m_header = nullptr;
    std::array<QPushButton*, 3> m_styleButtons{};  // by PrintStyle
    QLabel* m_byteCount = nullptr;
};

}  // namespace koral
