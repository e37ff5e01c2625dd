/*
 * Shows one modal message box titled with the program name, translating the program's icon and
 * button choices into Qt's standard ones and the pressed button back into a MessageAnswer.
 */
#include "resources/ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace koral {

MessageAnswer CMessageBoxService::Show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Koral"));
    box.setText(text);
    switch (icon) {
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Both question styles show Yes and No and differ only in the default button; any result other
    // than Yes is reported as No.
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

}  // namespace koral
