// The masked edit of the SIM PIN and the PAP password. What is typed shows
// as dots, cannot be copied out, and is wiped from the edit once the dialog
// has taken it.
#pragma once

#include <QLineEdit>

#include "settings/Secrets.h"

namespace koral {

class CSecretEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSecretEdit(int controlId, QWidget* parent = nullptr);

    // The text as UTF-8; the temporary copies made on the way are wiped.
    CSecretText Utf8Secret() const;
    // Overwrites the edit's characters and empties it (and its undo history).
    void Wipe();
};

}  // namespace koral
