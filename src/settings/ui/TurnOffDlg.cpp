#include "settings/ui/TurnOffDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/BasicSettings.h"
#include "settings/PanelDialogs.h"

namespace koral {

CTurnOffDlg::CTurnOffDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Ustawienie czasu autowyłączania"));
    SetReadWaitOf(SettingsExchange::AutoOff);

    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("1005"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const CMinutesSeconds longest = *AutoOffTimeOf(kAutoOffMaxUnits);
    m_time->setTimeRange(QTime(0, 0, 0), QTime(0, longest.minutes, longest.seconds));
    m_time->setTime(QTime(0, 0, 0));
    m_time->setEnabled(false);

    auto* note = new QLabel(TrDialog("Czas zostanie ustawiny z rozdzielczością 5 sekund"), this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_time);
    layout->addWidget(note);
    layout->addWidget(Buttons());
}

void CTurnOffDlg::OnLoad(const CKoralDecoder& panel) {
    m_time->setEnabled(true);
    // A time beyond the picker's range leaves it at 00:00:00.
    if (const std::optional<CMinutesSeconds> shown = AutoOffControlsFromPanel(panel)) {
        m_time->setTime(QTime(0, shown->minutes, shown->seconds));
    }
}

bool CTurnOffDlg::TakeResult() {
    const QTime time = m_time->time();
    m_resultUnits = AutoOffUnitsOf(time.hour() * 60 + time.minute(), time.second());
    return true;
}

void CTurnOffDlg::StoreResult(COutgoingValues& out) const { ApplyAutoOff(m_resultUnits, out); }

}  // namespace koral
