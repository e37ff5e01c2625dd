// The one way the program shows a message box, so tests can answer it from a
// script instead of a person.
#pragma once

#include <QString>

#include "resources/MessageIcon.h"

class QWidget;

namespace koral {

// YesNoDefaultNo: a question whose Yes cannot be undone; Enter answers No.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo };
enum class MessageAnswer { Ok, Yes, No };

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual MessageAnswer Show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon) = 0;
};

// Real message boxes.
class CMessageBoxService : public IMessageService {
public:
    MessageAnswer Show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace koral
