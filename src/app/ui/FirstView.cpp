#include "app/ui/FirstView.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace koral {

SFirstView::SFirstView(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Koral"));
    m_english = new QRadioButton(QStringLiteral("English"), this);
    m_polish = new QRadioButton(QStringLiteral("Polski"), this);
    m_english->setObjectName(QStringLiteral("1127"));
    m_polish->setObjectName(QStringLiteral("1128"));
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SFirstView::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_english);
    layout->addWidget(m_polish);
    layout->addWidget(separator);
    layout->addWidget(buttons);
}

void SFirstView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (m_choice == 1 ? m_english : m_polish)->setChecked(true);
}

void SFirstView::accept() {
    if (m_english->isChecked()) {
        m_choice = 1;
    } else if (m_polish->isChecked()) {
        m_choice = 0;
    }
    QDialog::accept();
}

std::optional<int> SFirstView::Run(QWidget* parent, int choice) {
    SFirstView dialog(parent);
    dialog.m_choice = choice;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.m_choice;
}

}  // namespace koral
