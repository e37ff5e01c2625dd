// The texts of the three items of a topic, read from the topic's value row,
// so a client reads the same number the window shows.
#pragma once

#include <string>
#include <string_view>

#include "display/ValueRow.h"
#include "resources/StringTable.h"

namespace koral {

enum DdeItem : int {
    DDE_ITEM_RESULT = 0,       // "Wynik": the value with its unit
    DDE_ITEM_MEASUREMENT = 1,  // "Pomiar": the number alone
    DDE_ITEM_STATUS = 2,       // "Status"
};
inline constexpr int kDdeItemCount = 3;

// "Status": "Błąd pomiaru" while the row shows no value, blinks for an error
// or holds a stale value, else "Pomiar OK". "Wynik" and "Pomiar": the row's value text with and
// without its unit, with the locale's decimal separator; a row of another
// unit kind gives no text. The row's value is used also while it shows "???";
// only "Status" tells the difference.
std::string DdeItemText(int item, const CValueRow& row, std::string_view decimalPoint, UiLanguage language);

}  // namespace koral
