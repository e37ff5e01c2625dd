#include "common/ScriptedMessageService.h"

namespace koral {

MessageAnswer CScriptedMessageService::Show(QWidget* parent, const QString& text, MessageButtons buttons,
                                            MessageIcon icon) {
    shown.push_back({text, buttons, icon});
    if (realBoxes) return CMessageBoxService().Show(parent, text, buttons, icon);
    MessageAnswer answer = buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    return answer;
}

}  // namespace koral
