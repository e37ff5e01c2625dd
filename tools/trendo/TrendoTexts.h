// The chart program's own user texts, English and Polish.
#pragma once

#include <QString>

#include "display/Quantity.h"

namespace koral::trendo {

enum class Text {
    WindowTitle,
    Open,
    ResetZoom,
    Follow,
    SideBySide,
    OverlayClock,
    OverlayStart,
    Limits,
    ExportPng,
    ExportPdf,
    ExportCsv,
    OpenFilesTitle,
    ChartFilesFilter,
    StatFile,
    StatQuantity,
    StatMinimum,
    StatMaximum,
    StatMean,
    StatLimit,
    StatAbove,
    StatBelow,
    Time,
    Damaged,
    LimitFor,
    CannotRead,
    Range,
    Derived,
    NoData,
    CannotWrite,
};

void SetPolish(bool polish);
bool IsPolish();
QString T(Text text);
// The quantity's name, e.g. "Temperatura 1".
QString QuantityName(Quantity q);
// "°C", "%", "hPa", "ppm".
QString UnitName(UnitKind unit);

}  // namespace koral::trendo
