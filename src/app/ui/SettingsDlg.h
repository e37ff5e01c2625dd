// "Ustawienia dodatkowe": the one additional setting, whether the promotion
// window shows at start-up.
#pragma once

#include <QDialog>

class QCheckBox;

namespace koral {

class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // Opens with the box ticked when `showPromotion` is 0.
    CSettingsDlg(int showPromotion, QWidget* parent = nullptr);

    // The setting as the dialog leaves it (read after OK).
    int ShowPromotion() const;
    QCheckBox* Box() const { return m_box; }  // control 1131

private:
    QCheckBox* m_box = nullptr;
};

}  // namespace koral
