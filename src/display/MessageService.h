// The one way the program shows a message box, so tests can answer it from a
// script instead of a person.
#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "sequencer/SettingsExchange.h"  // MessageIcon

class QWidget;

namespace koral {

enum class MessageButtons { Ok, YesNo };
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

// Records every message and answers from a queue (Ok / Yes when it runs dry).
class CScriptedMessageService : public IMessageService {
public:
    struct Shown {
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
    };
    MessageAnswer Show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon) override;

    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
};

}  // namespace koral
