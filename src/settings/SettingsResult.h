// What a settings dialog gets back when it checks its controls at OK or when
// an edit is left: either the value, or the control to put the focus on and
// the message to show once.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "resources/MessageIcon.h"

namespace koral {

struct CInputError {
    CInputError() = default;
    CInputError(int control, int message, MessageIcon messageIcon = MessageIcon::Warning, int number = 0,
                std::string text = {})
        : controlId(control), stringId(message), icon(messageIcon), argument(number), textArgument(std::move(text)) {}

    int controlId = 0;  // the dialog's control that holds the refused entry
    int stringId = 0;   // message of the string table
    MessageIcon icon = MessageIcon::Warning;
    int argument = 0;          // the %d of the message, when it has one
    std::string textArgument;  // the %s of the message, when it has one
};

// A value checked from the controls, or the reason it was refused.
template <class T>
class CChecked {
public:
    CChecked(T value) : m_value(std::move(value)) {}
    CChecked(CInputError error) : m_error(std::move(error)) {}

    bool Ok() const { return m_value.has_value(); }
    const T& Value() const { return *m_value; }
    T& Value() { return *m_value; }
    const CInputError& Error() const { return m_error; }

private:
    std::optional<T> m_value;
    CInputError m_error;
};

}  // namespace koral
