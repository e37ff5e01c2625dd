#include "settings/ui/InfoDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/ui/UiText.h"
#include "settings/PanelInfo.h"

namespace koral {
namespace {

QLabel* NewText(int id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the longest lines before the reply arrives, so the window
    // does not jump when it fills.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 24);
    return label;
}

}  // namespace

CInfoDlg::CInfoDlg(const CKoralDecoder& panel, SettingsDialogServices services, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent) {
    setWindowTitle(TrDialog("Informacje o panelu"));
    SetReadWaitOf(SettingsExchange::PanelInfo);

    m_panelText = NewText(1072, this);
    m_probeText = NewText(1073, this);
    const int lineHeight = m_panelText->fontMetrics().lineSpacing();
    m_panelText->setMinimumHeight(lineHeight * 7);
    m_probeText->setMinimumHeight(lineHeight * 4);
    m_panelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_probeText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Nothing is written: the dialog has one button, which only closes it.
    // It is the rejecting button, so it works before the reply arrives too.
    OkButton()->hide();
    CloseButton()->setText(TrDialog("OK"));
    // It carries the OK button's picture (where the style shows one), not
    // the cross of a cancelling button.
    CloseButton()->setIcon(OkButton()->icon());
    CloseButton()->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panelText);
    layout->addWidget(m_probeText);
    layout->addWidget(Buttons());
}

QPushButton* CInfoDlg::CloseButton() const { return Buttons()->button(QDialogButtonBox::Cancel); }

void CInfoDlg::OnLoad(const CKoralDecoder& panel) {
    const UiLanguage language = CurrentUiLanguage();
    m_panelText->setText(QString::fromStdString(PanelInfoText(panel, language)));
    m_probeText->setText(QString::fromStdString(ProbeInfoText(panel, language)));
}

}  // namespace koral
