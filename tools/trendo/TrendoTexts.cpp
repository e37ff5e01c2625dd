#include "TrendoTexts.h"

#include <array>

namespace koral::trendo {
namespace {

bool g_polish = false;

struct Entry {
    Text text;
    const char* english;
    const char* polish;
};

constexpr std::array kTexts = {
    Entry{Text::WindowTitle, "Trendo", "Trendo"},
    Entry{Text::Open, "Open...", "Otwórz..."},
    Entry{Text::ResetZoom, "Whole range", "Cały zakres"},
    Entry{Text::Follow, "Follow", "Śledź"},
    Entry{Text::SideBySide, "Side by side", "Obok siebie"},
    Entry{Text::OverlayClock, "Overlaid by clock time", "Nałożone wg czasu"},
    Entry{Text::OverlayStart, "Overlaid at their starts", "Nałożone od początku"},
    Entry{Text::Limits, "Limits...", "Progi..."},
    Entry{Text::ExportPng, "Export PNG...", "Eksport PNG..."},
    Entry{Text::ExportPdf, "Export PDF...", "Eksport PDF..."},
    Entry{Text::ExportCsv, "Export CSV...", "Eksport CSV..."},
    Entry{Text::OpenFilesTitle, "Open recordings", "Otwórz pliki rejestracji"},
    Entry{Text::ChartFilesFilter, "Recordings (*.trd *.csv *.txt);;All files (*)",
          "Pliki rejestracji (*.trd *.csv *.txt);;Wszystkie pliki (*)"},
    Entry{Text::StatFile, "File", "Plik"},
    Entry{Text::StatQuantity, "Quantity", "Wielkość"},
    Entry{Text::StatMinimum, "Minimum", "Minimum"},
    Entry{Text::StatMaximum, "Maximum", "Maksimum"},
    Entry{Text::StatMean, "Mean", "Średnia"},
    Entry{Text::StatLimit, "Limit", "Próg"},
    Entry{Text::StatAbove, "Above limit", "Powyżej progu"},
    Entry{Text::StatBelow, "Below limit", "Poniżej progu"},
    Entry{Text::Time, "Time", "Czas"},
    Entry{Text::Damaged, "%1: %2 damaged records skipped (the first at %3)",
          "%1: pominięto %2 uszkodzonych rekordów (pierwszy: %3)"},
    Entry{Text::LimitFor, "Limit for %1", "Próg dla %1"},
    Entry{Text::CannotRead, "Cannot read %1", "Nie można odczytać %1"},
    Entry{Text::Range, "Range", "Zakres"},
    Entry{Text::Derived, "derived", "wyliczona"},
    Entry{Text::NoData, "no data", "brak danych"},
    Entry{Text::CannotWrite, "Cannot write %1", "Nie można zapisać %1"},
};

}  // namespace

void SetPolish(bool polish) { g_polish = polish; }
bool IsPolish() { return g_polish; }

QString T(Text text) {
    for (const Entry& e : kTexts) {
        if (e.text == text) return QString::fromUtf8(g_polish ? e.polish : e.english);
    }
    return {};
}

QString QuantityName(Quantity q) {
    static constexpr std::array<std::array<const char*, 2>, kQuantityCount> kNames = {{
        {"Temperature 1", "Temperatura 1"},
        {"Temperature 2", "Temperatura 2"},
        {"Relative humidity", "Wilgotność względna"},
        {"Pressure", "Ciśnienie"},
        {"Dew point", "Punkt rosy"},
        {"Water-vapour content", "Zawartość pary wodnej"},
    }};
    return QString::fromUtf8(kNames[static_cast<std::size_t>(IndexOf(q))][g_polish ? 1 : 0]);
}

QString UnitName(UnitKind unit) {
    switch (unit) {
        case UNIT_CELSIUS: return QString::fromUtf8("°C");
        case UNIT_PERCENT: return QStringLiteral("%");
        case UNIT_HPA: return QStringLiteral("hPa");
        case UNIT_PPM: return QStringLiteral("ppm");
        default: return {};
    }
}

}  // namespace koral::trendo
