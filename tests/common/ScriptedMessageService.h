// Message boxes answered from a script: records every message shown and
// answers from a queue (OK, or Yes for a question, when the queue runs dry).
#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "resources/ui/MessageService.h"

namespace koral {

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
    // Shows the real boxes instead, for a test that answers them with keys.
    bool realBoxes = false;
};

}  // namespace koral
