/*
 * Shows an "automatic" checkbox above four quantity boxes and packs their five states into one
 * history-flags word. All five start disabled. OnLoad enables "automatic", sets every box from
 * HistoryControlsFromPanel and applies the automatic rule. ApplyAutomaticRule runs at load and on
 * each click of "automatic", and lets HistoryQuantitiesEnabled decide whether the quantity boxes
 * can be edited. TakeResult packs the states with PackHistoryFlags into m_resultWord, which
 * StoreResult copies out.
 */
#include "settings/ui/HistoDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QStyle>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/DisplaySettings.h"
#include "settings/PanelDialogs.h"

namespace koral {
namespace {

// The object name is the control id, which Box looks up; each box stays disabled until the panel's
// reply is loaded.
QCheckBox* NewCheck(const char* polish, int id, QWidget* parent) {
    auto* box = new QCheckBox(TrDialog(polish), parent);
    box->setObjectName(QString::number(id));
    box->setEnabled(false);
    return box;
}

}  // namespace

CHistoDlg::CHistoDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Wyświetlanie historii na panelu"));
    SetReadWaitOf(SettingsExchange::History);

    m_automatic = NewCheck("Automatycznie (pomiary, które są aktualnie zapisywane)", 1121, this);
    m_temp1 = NewCheck("Temperatura 1", 1046, this);
    m_temp2 = NewCheck("Temperatura 2", 1047, this);
    m_humidity = NewCheck("Wilgotność względna", 1008, this);
    m_pressure = NewCheck("Ciśnienie", 1007, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_automatic);
    auto* quantities = new QVBoxLayout;
    // The quantities sit under "automatic", which greys them.
    quantities->setContentsMargins(m_automatic->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
    for (QCheckBox* box : {m_temp1, m_temp2, m_humidity, m_pressure}) quantities->addWidget(box);
    layout->addLayout(quantities);
    layout->addWidget(Buttons());

    // clicked is emitted for user clicks, not for setChecked, so OnLoad calls the rule itself
    // after setting the boxes.
    connect(m_automatic, &QCheckBox::clicked, this, &CHistoDlg::ApplyAutomaticRule);
}

QCheckBox* CHistoDlg::Box(int controlId) const { return findChild<QCheckBox*>(QString::number(controlId)); }

void CHistoDlg::OnLoad(const CKoralDecoder& panel) {
    const CHistoryFlags flags = HistoryControlsFromPanel(panel);
    m_automatic->setEnabled(true);
    m_automatic->setChecked(flags.automatic);
    m_temp1->setChecked(flags.temperature1);
    m_temp2->setChecked(flags.temperature2);
    m_humidity->setChecked(flags.humidity);
    m_pressure->setChecked(flags.pressure);
    // Brings the quantity boxes' enabled state in line with the loaded "automatic" value.
    ApplyAutomaticRule();
}

void CHistoDlg::ApplyAutomaticRule() {
    // Only `automatic` is set; the other fields keep their defaults, so HistoryQuantitiesEnabled
    // decides from that one flag.
    CHistoryFlags flags;
    flags.automatic = m_automatic->isChecked();
    const bool enabled = HistoryQuantitiesEnabled(flags);
    for (QCheckBox* box : {m_temp1, m_temp2, m_humidity, m_pressure}) box->setEnabled(enabled);
}

bool CHistoDlg::TakeResult() {
    CHistoryFlags flags;
    flags.automatic = m_automatic->isChecked();
    // Greyed boxes count as they are ticked.
    flags.temperature1 = m_temp1->isChecked();
    flags.temperature2 = m_temp2->isChecked();
    flags.humidity = m_humidity->isChecked();
    flags.pressure = m_pressure->isChecked();
    m_resultWord = PackHistoryFlags(flags);
    return true;
}

void CHistoDlg::StoreResult(COutgoingValues& out) const { out.m_outHistoryFlags = m_resultWord; }

}  // namespace koral
