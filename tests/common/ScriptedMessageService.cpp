#include "common/ScriptedMessageService.h"

namespace koral {

MessageAnswer CScriptedMessageService::Show(QWidget*, const QString& text, MessageButtons buttons, MessageIcon icon) {
    shown.push_back({text, buttons, icon});
    MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    return answer;
}

}  // namespace koral
