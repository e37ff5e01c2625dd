/*
 * Builds an OK/Cancel button box owned by the dialog, relabels Cancel through the dialog-text
 * lookup, and connects the box's accepted and rejected signals to the dialog's accept and reject.
 */
#include "resources/ui/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "resources/ui/UiText.h"

namespace koral {

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(TrDialog("Anuluj"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace koral
