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
    {"Pamięć", "Memory"},
    {"Proszę czekać. Trwa odczyt zawartości pamięci.", "Please wait. Reading the memory contents."},
    {"Ostatniej strony pamięci nie można odczytać.", "The last page of the memory cannot be read."},
    {"Zapisz jako", "Save as"},
    {"Zamknij", "Close"},
    {"W pliku", "In the file"},
    {"Plik zostanie zapisany w formacie 'trd' (używany przez program Trendo)",
     "The file will be saved in the 'trd' format (used by the Trendo program)"},
    {"Separator kolumn:", "Column separator:"},
    {"Tabulator", "Tab"},
    {"Przecinek", "Comma"},
    {"Średnik", "Semicolon"},
    {"Dodaj komentarz", "Add a comment"},
    {"Dodaj numer seryjny panelu do komentarza", "Add the panel's serial number to the comment"},
    {"Wybierz plik raportu", "Choose the report file"},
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
