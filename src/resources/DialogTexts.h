// Texts of the windows that carry no number in the string table: dialog
// titles, labels and buttons, in Polish and English.
#pragma once

#include <span>
#include <string_view>

namespace koral {

struct DialogText {
    std::string_view polish;
    std::string_view english;
};

std::span<const DialogText> AllDialogTexts();
// The English text of a Polish dialog text; empty when the table lacks it.
std::string_view EnglishDialogText(std::string_view polish);

}  // namespace koral
