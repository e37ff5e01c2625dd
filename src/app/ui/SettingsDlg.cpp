#include "app/ui/SettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "app/StartupPromotion.h"
#include "resources/ui/DialogButtons.h"
#include "resources/ui/UiText.h"

namespace koral {

CSettingsDlg::CSettingsDlg(int showPromotion, QWidget* parent) : QDialog(parent) {
    setWindowTitle(TrDialog("Ustawienia dodatkowe"));
    m_box = new QCheckBox(TrDialog("Nie pokazuj informacji o oprogramowaniu Velmo przy starcie"), this);
    m_box->setObjectName(QStringLiteral("1131"));
    m_box->setChecked(PromotionBoxTicked(showPromotion));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    layout->addWidget(MakeOkCancelButtons(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CSettingsDlg::ShowPromotion() const { return ShowPromotionAfter(m_box->isChecked()); }

}  // namespace koral
