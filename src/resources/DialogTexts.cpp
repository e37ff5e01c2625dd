#include "resources/DialogTexts.h"

#include <iterator>

namespace koral {
namespace {

constexpr DialogText kDialogTexts[] = {
    {"Kolory", "Colours"},
    {"Czcionki", "Fonts"},
    {"Tło", "Background"},
    {"Tekst", "Text"},
    {"Temperatura 1", "Temperature 1"},
    {"Temperatura 2", "Temperature 2"},
    {"Wilg. względna", "Rel. humidity"},
    {"Ciśnienie", "Pressure"},
    {"Punkt rosy", "Dew point"},
    {"Zaw. pary wodnej", "Water vapour"},
    {"Anuluj", "Cancel"},
    {"Porty", "Ports"},
    {"Opcjonalnie numer seryjny", "Optional serial number"},
    {"Odśwież listę portów", "Refresh the port list"},
    {"Proszę czekać", "Please wait"},
    {"Polski", "Polski"},
    {"English", "English"},
    {"OK", "OK"},
    {"Koral", "Koral"},
    {"Język", "Language"},
    {"Ustawienia rejestracji", "Logging settings"},
    {"Zapisuj pomiary do pamięci", "Record measurements in the memory"},
    {"Interwał rejestracji", "Logging interval"},
    {"dni", "days"},
    {"godziny", "hours"},
    {"minuty", "minutes"},
    {"Wilgotność względna", "Relative humidity"},
    {"Zawartość pary wodnej", "Water vapour content"},
    {"Zakres temperatury", "Temperature range"},
    {"Rozdzielczość temperatury", "Temperature resolution"},
    {"Auto", "Auto"},
    {"Nadpisywanie", "Overwrite"},
};

}  // namespace

std::span<const DialogText> AllDialogTexts() { return kDialogTexts; }

std::string_view EnglishDialogText(std::string_view polish) {
    for (const DialogText& text : kDialogTexts) {
        if (text.polish == polish) return text.english;
    }
    return {};
}

}  // namespace koral
