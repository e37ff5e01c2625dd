/*
 * Edits the panel's default pressure in one whole-number field. The field stays disabled from
 * construction until OnLoad fills it from the decoded panel and enables it. Leaving the field
 * rewrites its text through DefaultPressureTextOnLeave. At OK, TakeResult turns the text into a
 * code or refuses it, and StoreResult passes the kept code to ApplyDefaultPressure.
 */
#include "settings/ui/PressDefaultDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/BasicSettings.h"
#include "settings/PanelDialogs.h"
#include "settings/ui/NumberEdit.h"

namespace koral {

CPressDefaultDlg::CPressDefaultDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Ustawienie ciśnienia domyślnego"));
    SetReadWaitOf(SettingsExchange::DefaultPressure);

    m_pressure = new SNumberEdit(kDefaultPressureEditId, this);
    m_pressure->SetDecimals(0);
    m_pressure->setEnabled(false);
    // The field is as wide as five digits, wider than any four-digit pressure.
    FitFieldTo(m_pressure, QStringLiteral("00000"));
    connect(m_pressure, &SNumberEdit::Left, this, &CPressDefaultDlg::OnPressureLeft);

    // The field has no label of its own: the dialog's title says what it holds.
    m_pressure->setAccessibleName(Tr(IDS_A11Y_DEFAULT_PRESSURE));
    m_pressure->setAccessibleDescription(QStringLiteral("hPa"));

    auto* row = new QHBoxLayout;
    row->addWidget(m_pressure);
    row->addWidget(new QLabel(QStringLiteral("hPa"), this));
    row->addStretch();
    auto* note = new QLabel(TrDialog("Ciśnienie zostanie zapisane z rozdzielczością 2 hPa"), this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(Buttons());
}

void CPressDefaultDlg::OnLoad(const CKoralDecoder& panel) {
    m_pressure->setEnabled(true);
    m_pressure->setText(QString::fromStdString(DefaultPressureControlsFromPanel(panel)));
}

void CPressDefaultDlg::OnPressureLeft() {
    // The text as left is replaced by what DefaultPressureTextOnLeave makes of it, so the field
    // shows the adjusted value before OK.
    TakeLeftText(m_pressure, DefaultPressureTextOnLeave(m_pressure->Utf8Text()));
}

bool CPressDefaultDlg::TakeResult() {
    // Only a valid code reaches m_resultCode; on refusal the earlier code stays, so StoreResult
    // writes the last accepted value.
    const CChecked<int> code = DefaultPressureCodeAtOk(m_pressure->Utf8Text());
    if (!code.Ok()) {
        Refuse(code.Error());
        return false;
    }
    m_resultCode = code.Value();
    return true;
}

void CPressDefaultDlg::StoreResult(COutgoingValues& out) const { ApplyDefaultPressure(m_resultCode, out); }

}  // namespace koral
