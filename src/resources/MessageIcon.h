// Icons of message boxes, named by the core and shown by the windows.
#pragma once

namespace koral {

enum class MessageIcon : int { Warning, Information, Question, Stop, None };

}  // namespace koral
