#include "settings/ui/SecretEdit.h"

#include <QByteArray>
#include <string>

namespace koral {

CSecretEdit::CSecretEdit(int controlId, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QString::number(controlId));
    setEchoMode(QLineEdit::Password);
    setContextMenuPolicy(Qt::NoContextMenu);
}

CSecretText CSecretEdit::Utf8Secret() const {
    QByteArray utf8 = text().toUtf8();
    std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    utf8.fill('\0');
    CSecretText secret(bytes);
    WipeSecret(bytes);
    return secret;
}

void CSecretEdit::Wipe() {
    // `text` shares the edit's buffer; once the edit holds an empty text (set
    // whole, which also drops the undo history) it is ours alone, and filling
    // it overwrites the characters in place.
    QString text = QLineEdit::text();
    setText(QString());
    text.fill(QChar(u'\0'));
}

}  // namespace koral
