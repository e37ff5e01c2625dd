// The chart program's own user texts, English and Polish.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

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
    FileMenu,
    ViewMenu,
    AnalysisMenu,
    OpenRecent,
    CloseFile,
    Quit,
    Back,
    Forward,
    Ranges,
    From,
    To,
    FixedRange,
    Title,
    TitlePrompt,
    AddNote,
    NoteText,
    ClearPins,
    PinsHint,
    Aggregates,
    Period,
    Hour,
    Day,
    Week,
    PeriodStart,
    Records,
    Mkt,
    ActivationEnergy,
    Histogram,
    Count,
    Bins,
    Print,
    PageSetup,
    SaveView,
    OpenView,
    ViewFilter,
    CannotOpenView,
    DatesDayFirst,
    DatesMonthFirst,
    ReasonDates,
    ReasonFileForm,
    ReasonLocale,
    FollowNone,
    Files,
    Legend,
    Statistics,
    NoRecords,
};

void SetPolish(bool polish);
bool IsPolish();
QString T(Text text);
// The quantity's name, e.g. "Temperatura 1".
QString QuantityName(Quantity q);
// "°C", "%", "hPa", "ppm".
QString UnitName(UnitKind unit);

// Numbers and dates in the interface's language: a decimal comma and
// "14.12.2026" in Polish, a decimal point and "2026-12-14" in English. Times
// are instants shown in the local time of the program's zone.
QLocale UiLocale();
QString NumberText(double value, int decimals);
QString DateText(double instant);
QString DateTimeText(double instant, bool seconds);
// The time of day of a tick; in the repeated autumn hour with its zone's name.
QString TickTimeText(std::int64_t instant, bool seconds, bool withZone);
// "5:59:00": hours, minutes, seconds.
QString DurationText(double seconds);

}  // namespace koral::trendo
