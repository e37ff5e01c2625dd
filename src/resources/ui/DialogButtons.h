// The OK and "Anuluj" buttons every settings dialog ends with.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace koral {

// OK calls the dialog's accept(), "Anuluj" its reject() (overrides included).
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);

}  // namespace koral
