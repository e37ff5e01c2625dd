/*
 * Builds the memory list's columns and turns each record field into cell text. MemoryListColumns
 * picks the columns in a fixed order and gives them widths by position, and MemoryCellText maps a
 * column back to its record field, applying the same presence, error and value rule to every
 * quantity.
 */
#include "memory/MemoryList.h"

#include "display/ValueText.h"
#include "protocol/Firmware.h"
#include "protocol/SystemTime.h"
#include "resources/StringTable.h"

namespace koral {
namespace {

// Temperature 2 has a column from the same firmware threshold as kHistoryFirmware.
constexpr int kTemp2Firmware = kHistoryFirmware;

// Column widths by position.
constexpr int kColumnWidths[8] = {39, 105, 68, 68, 70, 70, 70, 70};

std::string QuantityText(bool has, bool err, double value, int decimals, std::string_view decimalPoint,
                         std::string_view errorText) {
    // Absence wins over the error flag, giving an empty cell; the error text wins over the value.
    if (!has) return {};
    if (err) return std::string(errorText);
    return FormatNumber(value, decimals, decimalPoint);
}

int CaptionId(MemoryColumn column) {
    switch (column) {
        case MemoryColumn::Number: return IDS_MEMORY_NUMBER;
        case MemoryColumn::Time: return IDS_MEMORY_DATE_TIME;
        case MemoryColumn::Temp1: return IDS_MEMORY_TEMP1;
        case MemoryColumn::Temp2: return IDS_MEMORY_TEMP2;
        case MemoryColumn::Humidity: return IDS_MEMORY_HUMIDITY;
        case MemoryColumn::Pressure: return IDS_MEMORY_PRESSURE;
        case MemoryColumn::DewPoint: return IDS_MEMORY_DEW_POINT;
        case MemoryColumn::Vapour: return IDS_MEMORY_VAPOUR;
    }
    // Reached only for a value outside the enum, giving caption id 0.
    return 0;
}

}  // namespace

std::vector<MemoryColumnInfo> MemoryListColumns(int firmwareVersion, bool withDewPoint, bool withVapour) {
    std::vector<MemoryColumn> columns = {MemoryColumn::Number, MemoryColumn::Time, MemoryColumn::Temp1};
    if (firmwareVersion >= kTemp2Firmware) columns.push_back(MemoryColumn::Temp2);
    columns.push_back(MemoryColumn::Humidity);
    columns.push_back(MemoryColumn::Pressure);
    if (withDewPoint) columns.push_back(MemoryColumn::DewPoint);
    if (withVapour) columns.push_back(MemoryColumn::Vapour);
    std::vector<MemoryColumnInfo> out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // At most eight columns are built, matching kColumnWidths' size.
        out.push_back({columns[i], CaptionId(columns[i]), kColumnWidths[i]});
    }
    return out;
}

std::string MemoryCellText(const CMemoryRec& r, int rowNumber, MemoryColumn column, std::string_view decimalPoint,
                           std::string_view errorText) {
    // Temperatures follow the record's resolution, 2 decimals when fine and 1 otherwise; the other
    // quantities use fixed counts.
    const int temperatureDecimals = r.m_fine ? 2 : 1;
    switch (column) {
        case MemoryColumn::Number: return std::to_string(rowNumber);
        case MemoryColumn::Time: return FormatLocalDateTime(r.m_time);
        case MemoryColumn::Temp1:
            return QuantityText(r.m_hasT1, r.m_errT1, r.m_t1, temperatureDecimals, decimalPoint, errorText);
        case MemoryColumn::Temp2:
            return QuantityText(r.m_hasT2, r.m_errT2, r.m_t2, temperatureDecimals, decimalPoint, errorText);
        case MemoryColumn::Humidity: return QuantityText(r.m_hasRh, r.m_errRh, r.m_rh, 1, decimalPoint, errorText);
        case MemoryColumn::Pressure: return QuantityText(r.m_hasP, r.m_errP, r.m_p, 1, decimalPoint, errorText);
        case MemoryColumn::DewPoint: return QuantityText(r.m_hasDp, r.m_errDp, r.m_dp, 1, decimalPoint, errorText);
        case MemoryColumn::Vapour: return QuantityText(r.m_hasWb, r.m_errWb, r.m_wb, 0, decimalPoint, errorText);
    }
    return {};
}

std::string UsedMemoryText(std::string_view label, double percent, std::string_view decimalPoint) {
    // The label, one blank, the percentage with one decimal and the given point, then '%' with no
    // space between.
    return std::string(label) + " " + FormatNumber(percent, 1, decimalPoint) + "%";
}

}  // namespace koral
