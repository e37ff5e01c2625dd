/*
 * Edits the panel's auto-off time with a picker that runs from zero to the longest time the panel
 * accepts. OnLoad enables the picker, fills it from the panel without raising timeChanged, and
 * records what it showed, so only a later change by the user sets m_picked. TakeResult turns the
 * picker's time into units and lets AutoOffUnitsToWrite choose, from the panel's units and
 * m_picked, the units StoreResult applies.
 */
#include "settings/ui/TurnOffDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSignalBlocker>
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
    // The upper bound is the time of kAutoOffMaxUnits, so the picker cannot offer a time beyond
    // the panel's range.
    m_time->setTimeRange(QTime(0, 0, 0), QTime(0, longest.minutes, longest.seconds));
    m_time->setTime(QTime(0, 0, 0));
    // Stays disabled until OnLoad has filled it from the panel.
    m_time->setEnabled(false);
    m_time->setAccessibleName(Tr(IDS_A11Y_AUTO_OFF_TIME));

    auto* note = new QLabel(TrDialog("Czas zostanie ustawiony z rozdzielczością 5 sekund"), this);
    note->setWordWrap(true);
    m_beyond = new QLabel(this);
    m_beyond->setObjectName(QStringLiteral("beyond"));
    m_beyond->setWordWrap(true);
    m_beyond->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_time);
    layout->addWidget(m_beyond);
    layout->addWidget(note);
    layout->addWidget(Buttons());

    // Enter re-reads the picker's text and reports even an unchanged time:
    // only a time other than the one shown counts as picked.
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time != m_shownAtLoad) m_picked = true;
    });
}

void CTurnOffDlg::OnLoad(const CKoralDecoder& panel) {
    m_time->setEnabled(true);
    m_panelUnits = panel.m_autoOff;
    m_picked = false;
    // Blocks timeChanged while the panel's time is set, so loading never marks the time as picked.
    const QSignalBlocker quiet(m_time);
    if (const std::optional<CMinutesSeconds> shown = AutoOffControlsFromPanel(panel)) {
        m_time->setTime(QTime(0, shown->minutes, shown->seconds));
        m_shownAtLoad = m_time->time();
        return;
    }
    // The panel's time lies beyond the picker, which keeps 00:00:00: the
    // dialog says so, and OK writes the panel's time back unless one is picked.
    m_beyond->setText(TrArg(IDS_AUTO_OFF_BEYOND, QString::fromStdString(AutoOffTimeText(m_panelUnits))));
    m_shownAtLoad = m_time->time();
    m_beyond->show();
}

bool CTurnOffDlg::TakeResult() {
    const QTime time = m_time->time();
    m_resultUnits =
        AutoOffUnitsToWrite(m_panelUnits, m_picked, AutoOffUnitsOf(time.hour() * 60 + time.minute(), time.second()));
    return true;
}

void CTurnOffDlg::StoreResult(COutgoingValues& out) const { ApplyAutoOff(m_resultUnits, out); }

}  // namespace koral
