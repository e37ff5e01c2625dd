// "Ustawienia rejestracji": the panel logger's interval, its channels, the
// temperature range and resolution, overwriting, and the program's own
// choice of the derived dew-point and water-vapour columns of a download.
#pragma once

#include <array>

#include "memory/LoggerSettings.h"
#include "resources/TimerIds.h"
#include "settings/ui/PanelSettingsDlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace koral {

// The read wait of the dialog: timer 1040, 3 s.
inline constexpr int kMemorySettingsReadPeriodMs = 3000;

class CMemorySettingsDlg : public CPanelSettingsDlg {
    Q_OBJECT
public:
    CMemorySettingsDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent = nullptr);

    // The program's choices, given before the dialog opens and read after OK.
    bool m_dewPoint = true;
    bool m_vapour = true;

    void StoreResult(COutgoingValues& out) const override;
    int ResultInterval() const { return m_resultInterval; }
    int ResultFlags() const { return m_resultFlags; }

    // Controls by their ids, for tests.
    QCheckBox* Recording() const { return m_recording; }
    QLineEdit* IntervalEdit(int part) const { return m_intervalEdits[static_cast<std::size_t>(part)]; }
    QCheckBox* Channel(int id) const;
    QRadioButton* Range(TemperatureRange range) const { return m_range[static_cast<std::size_t>(range)]; }
    QRadioButton* Resolution(LoggerResolution r) const { return m_resolution[static_cast<std::size_t>(r)]; }
    QCheckBox* Overwrite() const { return m_overwrite; }

protected:
    void OnLoad(const CKoralDecoder& panel) override;
    bool TakeResult() override;

private:
    void ApplyIntervalRule();
    void ApplyDerivedRule();
    void OnIntervalEdited(std::size_t part);
    void OnIntervalFocusLost(std::size_t part);
    bool eventFilter(QObject* watched, QEvent* event) override;
    LoggerChoices Choices() const;

    int m_resultInterval = 0;
    int m_resultFlags = 0;

    QCheckBox* m_recording = nullptr;
    std::array<QLineEdit*, 3> m_intervalEdits{};  // days, hours, minutes
    std::array<QSpinBox*, 3> m_intervalSpins{};
    QCheckBox* m_temp1 = nullptr;
    QCheckBox* m_humidity = nullptr;
    QCheckBox* m_dewPointBox = nullptr;
    QCheckBox* m_temp2 = nullptr;
    QCheckBox* m_pressure = nullptr;
    QCheckBox* m_vapourBox = nullptr;
    std::array<QRadioButton*, 3> m_range{};       // Auto, -40...+85, -200...+550
    std::array<QRadioButton*, 3> m_resolution{};  // Auto, 0.1, 0.01
    QCheckBox* m_overwrite = nullptr;
};

}  // namespace koral
