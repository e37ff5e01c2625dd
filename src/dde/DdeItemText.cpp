#include "dde/DdeItemText.h"

#include "display/ValueText.h"
#include "resources/StringTable.h"

namespace koral {

namespace {

constexpr int kStatusErrorText = IDS_DDE_STATUS_ERROR;
constexpr int kStatusOkText = IDS_DDE_STATUS_OK;

bool ServedUnit(int unit) {
    return unit == UNIT_CELSIUS || unit == UNIT_HPA || unit == UNIT_PERCENT || unit == UNIT_PPM;
}

}  // namespace

std::string DdeItemText(int item, const CValueRow& row, std::string_view decimalPoint, UiLanguage language) {
    switch (item) {
        case DDE_ITEM_STATUS: {
            const bool error = !row.IsValueUsable();
            return std::string(TextOf(error ? kStatusErrorText : kStatusOkText, language));
        }
        case DDE_ITEM_RESULT:
        case DDE_ITEM_MEASUREMENT:
            if (!ServedUnit(row.GetUnit())) return {};
            // The row's own formatting: the number never differs from the one on screen.
            return FormatValueText(row.GetUnit(), row.GetShownValue(), row.IsFine(), item == DDE_ITEM_RESULT,
                                   decimalPoint);
        default: return {};
    }
}

}  // namespace koral
