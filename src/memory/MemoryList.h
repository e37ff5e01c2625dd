// What the memory window's list shows: its columns by firmware and column
// choices, the text of every cell, and the used-memory text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "memory/MemoryRec.h"

namespace koral {

enum class MemoryColumn { Number, Time, Temp1, Temp2, Humidity, Pressure, DewPoint, Vapour };

struct MemoryColumnInfo {
    MemoryColumn column;
    int captionId;  // string table number of the caption
    int width;      // pixels
};

// "Nr", "Data i Godzina", T1, T2 (firmware 1.28 and later), RH, P, then DP
// and the water-vapour content when chosen.
std::vector<MemoryColumnInfo> MemoryListColumns(int firmwareVersion, bool withDewPoint, bool withVapour);

// The text of one cell. `rowNumber` counts from 1; `errorText` is what a
// quantity in error shows ("Błąd pomiaru" in the interface's language);
// numbers use `decimalPoint`. A quantity the record does not have gives an
// empty cell.
std::string MemoryCellText(const CMemoryRec& record, int rowNumber, MemoryColumn column, std::string_view decimalPoint,
                           std::string_view errorText);

// `label` (string 193) and the percentage with one decimal: "Zajęte miejsce
// w pamięci: 12,5%".
std::string UsedMemoryText(std::string_view label, double percent, std::string_view decimalPoint);

}  // namespace koral
