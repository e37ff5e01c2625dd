#include "record/RecordingSettings.h"

namespace koral {

bool RecordingSettings::Column(Quantity q) const {
    switch (q) {
        case Quantity::Temp1: return m_colTemp1;
        case Quantity::Temp2: return m_colTemp2;
        case Quantity::Humidity: return m_colRh;
        case Quantity::Pressure: return m_colPressure;
        case Quantity::DewPoint: return m_colDp;
        case Quantity::Vapour: return m_colWb;
    }
    return false;
}

void RecordingSettings::SetColumn(Quantity q, bool ticked) {
    switch (q) {
        case Quantity::Temp1: m_colTemp1 = ticked; break;
        case Quantity::Temp2: m_colTemp2 = ticked; break;
        case Quantity::Humidity: m_colRh = ticked; break;
        case Quantity::Pressure: m_colPressure = ticked; break;
        case Quantity::DewPoint: m_colDp = ticked; break;
        case Quantity::Vapour: m_colWb = ticked; break;
    }
}

bool RecordingSettings::AnyColumn() const {
    for (Quantity q : kAllQuantities) {
        if (Column(q)) return true;
    }
    return false;
}

}  // namespace koral
