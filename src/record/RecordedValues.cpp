#include "record/RecordedValues.h"

#include <cmath>

namespace koral {

std::optional<std::string> ShownNumber(const CValueRow& row, std::string_view decimalPoint) {
    if (!row.IsValueUsable()) return std::nullopt;
    const double value = row.GetShownValue();
    if (!std::isfinite(value)) return std::nullopt;
    std::string text = FormatValueText(row.GetUnit(), value, row.IsFine(), false, decimalPoint);
    // A temperature beyond what the row can cut shows "???" too.
    if (text == kNoValueText) return std::nullopt;
    return text;
}

BinaryGroup ProbeSource(const CKoralDecoder& panel) {
    BinaryGroup source;
    if (panel.m_asterAbsent == 0) {
        source.device = kDeviceAster;
        source.serial = panel.m_asterSerial;
    } else if (panel.m_boreaAbsent == 0) {
        source.device = kDeviceBorea;
        source.serial = panel.m_boreaSerial;
    } else {
        source.device = kDeviceNoProbe;
        source.serial = 0;
    }
    return source;
}

std::vector<BinaryGroup> LiveGroups(const RowLookup& rows, const CKoralDecoder& panel) {
    struct Slot {
        Quantity quantity;
        int channel;
        bool fromBarometer;
    };
    static constexpr Slot kSlots[] = {
        {Quantity::Temp1, kChannelTemp1, false},       {Quantity::Temp2, kChannelTemp2, false},
        {Quantity::Pressure, kChannelPressure, true},  {Quantity::Humidity, kChannelHumidity, false},
        {Quantity::DewPoint, kChannelDewPoint, false}, {Quantity::Vapour, kChannelVapour, false},
    };
    const BinaryGroup probe = ProbeSource(panel);
    std::vector<BinaryGroup> groups;
    for (const Slot& slot : kSlots) {
        if (slot.fromBarometer && panel.m_noBarometer != 0) continue;
        std::optional<std::string> value = ShownNumber(rows(slot.quantity), ".");
        if (!value) continue;
        BinaryGroup group;
        group.device = slot.fromBarometer ? kDeviceBarometer : probe.device;
        group.serial = slot.fromBarometer ? panel.m_panelSerial : probe.serial;
        group.channel = slot.channel;
        group.value = std::move(*value);
        group.status = 1;
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace koral
