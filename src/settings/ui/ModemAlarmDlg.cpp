/*
 * Lays out three groups of threshold rows (lower, upper, hysteresis) and a pair of repeat-time
 * edits. The threshold edits and their boxes are kept in arrays indexed by entry number. When an
 * edit emits Left, its text goes through its rule (ThresholdTextOnLeave or one of the repeat
 * rules) and TakeLeftText. The controls stay disabled until OnLoad fills them from
 * ModemAlarmControlsFromPanel. TakeResult gathers the raw texts and box states through Controls
 * and converts them with ModemAlarmResultFromControls. It refuses OK when that conversion fails;
 * otherwise it stores the result, which StoreResult applies to the outgoing values.
 */
#include "settings/ui/ModemAlarmDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/ui/LeaveEdit.h"
#include "settings/ui/NumberEdit.h"
#include "settings/ui/ThresholdRows.h"

namespace koral {
namespace {

// Row r of each group: thresholds 2r (lower) and 2r + 1 (upper), hysteresis 8 + r.
// The box beside threshold edit i has the id just below it.
constexpr std::array<int, kAlarmThresholdCount> kModemAlarmBoxIds = {1080, 1090, 1082, 1092, 1084, 1094, 1086, 1096};

// Accepts digits with an optional leading minus, and an empty text. The ranges are checked later:
// by the repeat rules when the edit is left, and by ModemAlarmResultFromControls at OK.
CLeaveEdit* NewRepeatEdit(int id, QWidget* parent) {
    auto* edit = new CLeaveEdit(id, parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    FitFieldTo(edit, QStringLiteral("000"));
    return edit;
}

}  // namespace

CModemAlarmDlg::CModemAlarmDlg(const CKoralDecoder& panel, SettingsDialogServices services, std::string decimalPoint,
                               QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent), m_decimalPoint(std::move(decimalPoint)) {
    setWindowTitle(TrDialog("Ustawienia progów alarmowych modemu"));
    SetReadWaitOf(SettingsExchange::ModemAlarms);

    auto* groups = new QHBoxLayout;
    for (const int group : {0, 1, 2}) {  // lower, upper, hysteresis
        constexpr std::array<const char*, 3> kTitles{"Alarm dolny", "Alarm górny", "Histereza"};
        auto* box = new QGroupBox(TrDialog(kTitles[static_cast<std::size_t>(group)]), this);
        auto* grid = new QGridLayout(box);
        for (std::size_t row = 0; row < kThresholdRows.size(); ++row) {
            // Lower and upper thresholds interleave as 2·row and 2·row + 1, and hysteresis follows
            // from 8. Row 1, for example, gives entries 2 (lower), 3 (upper) and 9 (hysteresis).
            const std::size_t entry = group == 2 ? 8 + row : 2 * row + static_cast<std::size_t>(group);
            const int r = static_cast<int>(row);
            // The row's box (or label) first, so that Tab reaches it before
            // the entry beside it.
            if (group == 2) {
                grid->addWidget(new QLabel(TrDialog(kThresholdRows[row].quantity), box), r, 0);
            } else {
                auto* signalled = new QCheckBox(TrDialog(kThresholdRows[row].quantity), box);
                // Entry 1 (the upper threshold of row 0) gets box id 1090, entry 2 gets 1082.
                signalled->setObjectName(QString::number(kModemAlarmBoxIds[entry]));
                m_signalled[entry] = signalled;
                grid->addWidget(signalled, r, 0);
            }
            // The edit's control id comes from kModemAlarmEditIds by the same entry number.
            auto* edit = new SNumberEdit(kModemAlarmEditIds[entry], box);
            // Named by its row and its group: the box beside it cannot be a buddy.
            edit->setAccessibleName(TrDialog(kThresholdRows[row].quantity) + QStringLiteral(", ") + box->title());
            edit->setAccessibleDescription(QString::fromUtf8(kThresholdRows[row].unit));
            // The same separator goes to every edit, to the load conversion and to the leave rule,
            // so text shown, loaded and tidied all use it.
            edit->SetDecimalPoint(m_decimalPoint);
            FitFieldTo(edit, QStringLiteral("-0000,0"));  // "-200,0" .. "1200,0"
            m_entries[entry] = edit;
            // `entry` is captured by value, so each edit reports its own index.
            connect(edit, &SNumberEdit::Left, this, [this, entry] { OnEntryLeft(entry); });
            grid->addWidget(edit, r, 1);
            grid->addWidget(new QLabel(QString::fromUtf8(kThresholdRows[row].unit), box), r, 2);
        }
        groups->addWidget(box);
    }

    m_hours = NewRepeatEdit(kRepeatHoursEditId, this);
    m_minutes = NewRepeatEdit(kRepeatMinutesEditId, this);
    // Each repeat edit is paired with its own rule, passed as a plain function pointer.
    connect(m_hours, &CLeaveEdit::Left, this, [this] { OnRepeatLeft(m_hours, RepeatHoursTextOnLeave); });
    connect(m_minutes, &CLeaveEdit::Left, this, [this] { OnRepeatLeft(m_minutes, RepeatMinutesTextOnLeave); });
    auto* repeat = new QGroupBox(TrDialog("Czas powtarzania alarmu"), this);
    m_hours->setAccessibleName(repeat->title() + QStringLiteral(", ") + TrDialog("godziny"));
    m_minutes->setAccessibleName(repeat->title() + QStringLiteral(", ") + TrDialog("minuty"));
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(m_hours);
    repeatRow->addWidget(new QLabel(TrDialog("h"), repeat));
    repeatRow->addWidget(m_minutes);
    repeatRow->addWidget(new QLabel(TrDialog("min"), repeat));
    repeatRow->addStretch();
    auto* repeatColumn = new QVBoxLayout(repeat);
    repeatColumn->addLayout(repeatRow);
    auto* note = new QLabel(TrDialog("Czas powtarzania alarmu zostanie zapisany z rozdzielczością 10 minut"), repeat);
    note->setWordWrap(true);
    repeatColumn->addWidget(note);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(repeat);
    layout->addWidget(Buttons());

    // Nothing can be edited before the panel's table is known.
    for (QWidget* w : DataControls()) w->setEnabled(false);
}

// Lists every edit and box that holds panel data, but not the dialog's buttons; the constructor
// disables these controls and OnLoad enables them.
std::vector<QWidget*> CModemAlarmDlg::DataControls() const {
    std::vector<QWidget*> controls(m_entries.begin(), m_entries.end());
    controls.insert(controls.end(), m_signalled.begin(), m_signalled.end());
    controls.push_back(m_hours);
    controls.push_back(m_minutes);
    return controls;
}

void CModemAlarmDlg::OnLoad(const CKoralDecoder& panel) {
    for (QWidget* w : DataControls()) w->setEnabled(true);
    const CModemAlarmControls c = ModemAlarmControlsFromPanel(panel, m_decimalPoint);
    // Every entry, box and repeat edit is overwritten from the converted panel table.
    for (std::size_t i = 0; i < m_entries.size(); ++i) m_entries[i]->setText(QString::fromStdString(c.entries[i]));
    for (std::size_t i = 0; i < m_signalled.size(); ++i) m_signalled[i]->setChecked(c.signalled[i]);
    m_hours->setText(QString::fromStdString(c.hours));
    m_minutes->setText(QString::fromStdString(c.minutes));
}

void CModemAlarmDlg::OnEntryLeft(std::size_t entry) {
    SNumberEdit* edit = m_entries[entry];
    // The rule gets the entry's kind from its index, the decimal separator and the edit's control
    // id; TakeLeftText takes what the rule returns.
    TakeLeftText(edit, ThresholdTextOnLeave(edit->Utf8Text(), ModemAlarmKind(static_cast<int>(entry)), m_decimalPoint,
                                            kModemAlarmEditIds[entry]));
}

void CModemAlarmDlg::OnRepeatLeft(CLeaveEdit* edit, CChecked<std::string> (*rule)(std::string_view)) {
    // The repeat rules take the text alone, without the separator or an id.
    TakeLeftText(edit, rule(edit->Utf8Text()));
}

CModemAlarmControls CModemAlarmDlg::Controls() const {
    CModemAlarmControls c;
    // The texts are passed on as typed; all checking happens in ModemAlarmResultFromControls.
    for (std::size_t i = 0; i < m_entries.size(); ++i) c.entries[i] = m_entries[i]->Utf8Text();
    for (std::size_t i = 0; i < m_signalled.size(); ++i) c.signalled[i] = m_signalled[i]->isChecked();
    c.hours = m_hours->Utf8Text();
    c.minutes = m_minutes->Utf8Text();
    return c;
}

bool CModemAlarmDlg::TakeResult() {
    const CChecked<CModemAlarmResult> result = ModemAlarmResultFromControls(Controls());
    if (!result.Ok()) {
        // On an error, m_result keeps its previous value and false is returned.
        Refuse(result.Error());
        return false;
    }
    // m_result changes only when every control converts without error.
    m_result = result.Value();
    return true;
}

// Applies the result kept by the last successful TakeResult.
void CModemAlarmDlg::StoreResult(COutgoingValues& out) const { ApplyModemAlarmResult(m_result, out); }

}  // namespace koral
