/*
 * The dialog for signalling readings past their limits. It has a lower and an upper group, each
 * with one checkbox and one number edit per threshold row, plus the alarm delay edit. All controls
 * stay disabled until OnLoad fills them from the panel. Each edit is normalised when it loses the
 * focus. TakeResult checks every control into m_result, and StoreResult writes whatever the last
 * successful TakeResult kept.
 */
#include "settings/ui/AlarmDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/ThresholdRows.h"

namespace koral {

CAlarmDlg::CAlarmDlg(const CKoralDecoder& panel, SettingsDialogServices services, std::string decimalPoint,
                     QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent), m_decimalPoint(std::move(decimalPoint)) {
    setWindowTitle(TrDialog("Sygnalizacja przekroczeń"));
    // Sets up the read wait for this exchange, as ReadWaitOf defines it.
    SetReadWaitOf(SettingsExchange::AlarmSignalling);

    auto* groups = new QHBoxLayout;
    // The lower group is built first, then the upper.
    for (const bool upper : {false, true}) {
        auto* box = new QGroupBox(TrDialog(upper ? "Alarm górny" : "Alarm dolny"), this);
        auto* grid = new QGridLayout(box);
        for (std::size_t row = 0; row < kThresholdRows.size(); ++row) {
            // Slots interleave: even slots are lower and odd slots are upper, so row 2 of the
            // upper group is slot 5. The id arrays and the member arrays all use this indexing.
            const std::size_t i = 2 * row + (upper ? 1 : 0);
            auto* signalled = new QCheckBox(TrDialog(kThresholdRows[row].quantity), box);
            // The object name is the control's numeric id.
            signalled->setObjectName(QString::number(kThresholdBoxIds[i]));
            auto* edit = new SNumberEdit(kThresholdEditIds[i], box);
            // Named by its row and its group: the box beside it cannot be a buddy.
            edit->setAccessibleName(TrDialog(kThresholdRows[row].quantity) + QStringLiteral(", ") + box->title());
            edit->setAccessibleDescription(QString::fromUtf8(kThresholdRows[row].unit));
            edit->SetDecimalPoint(m_decimalPoint);
            // Sized by a sample text that is one character wider than the widest value.
            FitFieldTo(edit, QStringLiteral("-0000,0"));  // "-200,0" .. "1200,0"
            const int r = static_cast<int>(row);
            grid->addWidget(signalled, r, 0);
            grid->addWidget(edit, r, 1);
            grid->addWidget(new QLabel(QString::fromUtf8(kThresholdRows[row].unit), box), r, 2);
            m_signalled[i] = signalled;
            m_thresholds[i] = edit;
            // The slot is captured by value, so each edit reports its own slot.
            connect(edit, &SNumberEdit::Left, this, [this, i] { OnThresholdLeft(i); });
        }
        groups->addWidget(box);
    }

    m_delay = new CLeaveEdit(kAlarmDelayEditId, this);
    // The validator accepts only digits, and it also accepts an empty text. AlarmDelayTextOnLeave
    // checks it further.
    m_delay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_delay));
    FitFieldTo(m_delay, QStringLiteral("000"));
    connect(m_delay, &CLeaveEdit::Left, this, &CAlarmDlg::OnDelayLeft);
    auto* delayRow = new QHBoxLayout;
    auto* delayLabel = new QLabel(TrDialog("Czas odraczania sygnalizacji alarmu"), this);
    // The buddy gives the delay edit its label as name and shortcut target; the threshold edits
    // get their names set by hand instead.
    delayLabel->setBuddy(m_delay);
    m_delay->setAccessibleDescription(TrDialog("min"));
    delayRow->addWidget(delayLabel);
    delayRow->addWidget(m_delay);
    delayRow->addWidget(new QLabel(TrDialog("min"), this));
    delayRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(delayRow);
    layout->addWidget(Buttons());

    // Nothing can be edited before the panel's table is known.
    for (QWidget* w : m_thresholds) w->setEnabled(false);
    for (QWidget* w : m_signalled) w->setEnabled(false);
    m_delay->setEnabled(false);
}

void CAlarmDlg::OnLoad(const CKoralDecoder& panel) {
    const CAlarmControls controls = AlarmControlsFromPanel(panel, m_decimalPoint);
    // m_signalled and the control arrays are indexed by the same slots as m_thresholds.
    for (std::size_t i = 0; i < m_thresholds.size(); ++i) {
        m_thresholds[i]->setEnabled(true);
        m_thresholds[i]->setText(QString::fromStdString(controls.thresholds[i]));
        m_signalled[i]->setEnabled(true);
        m_signalled[i]->setChecked(controls.signalled[i]);
    }
    m_delay->setEnabled(true);
    m_delay->setText(QString::fromStdString(controls.delay));
}

void CAlarmDlg::OnThresholdLeft(std::size_t index) {
    SNumberEdit* edit = m_thresholds[index];
    // The threshold kind is taken from the slot, and the refused control is that slot's edit.
    TakeLeftText(edit, ThresholdTextOnLeave(edit->Utf8Text(), AlarmThresholdKind(static_cast<int>(index)),
                                            m_decimalPoint, kThresholdEditIds[index]));
}

void CAlarmDlg::OnDelayLeft() { TakeLeftText(m_delay, AlarmDelayTextOnLeave(m_delay->Utf8Text())); }

CAlarmControls CAlarmDlg::Controls() const {
    // Only raw texts and check states are gathered here; the checking happens in
    // AlarmResultFromControls.
    CAlarmControls controls;
    for (std::size_t i = 0; i < m_thresholds.size(); ++i) {
        controls.thresholds[i] = m_thresholds[i]->Utf8Text();
        controls.signalled[i] = m_signalled[i]->isChecked();
    }
    controls.delay = m_delay->Utf8Text();
    return controls;
}

bool CAlarmDlg::TakeResult() {
    const CChecked<CAlarmResult> result = AlarmResultFromControls(Controls());
    if (!result.Ok()) {
        // On refusal, m_result keeps its previous value.
        Refuse(result.Error());
        return false;
    }
    m_result = result.Value();
    return true;
}

// m_result holds the value from the last TakeResult that succeeded.
void CAlarmDlg::StoreResult(COutgoingValues& out) const { ApplyAlarmResult(m_result, out); }

}  // namespace koral
