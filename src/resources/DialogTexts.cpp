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
    {"Rejestracja do pliku", "Recording to file"},
    {"Rejestruj wyniki pomiarów", "Record the measurements"},
    {"Dodaj komentarz przy rozpoczęciu rejestracji:", "Add a comment when the recording starts:"},
    {"Pomiar", "Measurement"},
    {"Rejestruj do pliku binarnego (używanego przez program Trendo)",
     "Record to the binary file (used by the Trendo program)"},
    {"Wybierz plik binarny", "Choose the binary file"},
    {"Plik binarny (*.trd)|*.trd||", "Binary file (*.trd)|*.trd||"},
    {"Informacje o panelu", "Panel information"},
    {"Data i czas", "Date and time"},
    {"Czas PC", "PC time"},
    {"Ustawienie czasu autowyłączania", "Auto-off time"},
    {"Czas zostanie ustawiony z rozdzielczością 5 sekund", "The time is set in steps of 5 seconds"},
    {"Ustawienie ciśnienia domyślnego", "Default pressure"},
    {"Ciśnienie zostanie zapisane z rozdzielczością 2 hPa", "The pressure is stored in steps of 2 hPa"},
    {"Wyświetlanie", "Display"},
    {"Pole numer 3", "Field 3"},
    {"Pole numer 4", "Field 4"},
    {"Zegar", "Clock"},
    {"Jednostka ciśnienia", "Pressure unit"},
    {"Wyświetlanie historii na panelu", "History display on the panel"},
    {"Automatycznie (pomiary, które są aktualnie zapisywane)", "Automatic (the measurements being logged)"},
    {"Sygnalizacja przekroczeń", "Alarm signalling"},
    {"Alarm dolny", "Lower alarm"},
    {"Alarm górny", "Upper alarm"},
    {"Czas odraczania sygnalizacji alarmu", "Alarm signalling delay"},
    {"min", "min"},
    // About box, promotion, additional settings, help window.
    {"O programie", "About"},
    {"Autor: zespół programistów firmy Metrona\n"
     "Metrona sp. z o.o.\n"
     "ul. Przykładowa 1\n"
     "00-001 Warszawa",
     "Author: the Metrona software team\n"
     "Metrona sp. z o.o.\n"
     "ul. Przykładowa 1\n"
     "00-001 Warszawa, Poland"},
    {"Metrona - promocja Velmo", "Metrona - Velmo promotion"},
    {kPromotionText,
     "<h2>Velmo &ndash; every measurement in one place</h2>"
     "<p>Velmo collects the readings of many Koral panels and other Metrona instruments "
     "over the local network, a GSM modem or a serial port, and keeps them in one database.</p>"
     "<ul>"
     "<li>the current values of every measuring point on the plan of the site,</li>"
     "<li>limit alarms sent by e-mail and text message,</li>"
     "<li>daily and monthly reports, charts and export to a spreadsheet,</li>"
     "<li>records that meet the validation needs of clean rooms, stores and laboratories.</li>"
     "</ul>"
     "<p>A demonstration version and the price list are on the program's web page.</p>"},
    {"Kliknij, aby uzyskać więcej informacji w internecie", "Click for more information on the internet"},
    {"Ustawienia dodatkowe", "Additional settings"},
    {"Nie pokazuj informacji o oprogramowaniu Velmo przy starcie",
     "Do not show the information about the Velmo software at start-up"},
    {"Pomoc programu Koral", "Koral help"},
    {"Wstecz", "Back"},
    {"Spis treści", "Contents"},
    {"Ustawienia modemu", "Modem settings"},
    {"Rozłączane", "Disconnecting"},
    {"Ciągłe", "Continuous"},
    {"TCP", "TCP"},
    {"UDP", "UDP"},
    {"Modem", "Modem"},
    {"Pamięć+Modem", "Memory+Modem"},
    {"SMS", "SMS"},
    {"Sieć", "Network"},
    {"Połączenia PPP", "PPP connections"},
    {"Protokół", "Protocol"},
    {"Urządzenia rejestrujące", "Recording devices"},
    {"Alarmowanie", "Alarms"},
    {"Nazwa stacji", "Station name"},
    {"IP : Port", "IP : Port"},
    {"APN", "APN"},
    {"Nazwa użytkownika PAP", "PAP login"},
    {"Centrala", "SMS centre"},
    {"Numer 1", "Number 1"},
    {"Numer 2", "Number 2"},
    {"Numer 3", "Number 3"},
    {"Ustawienia progów alarmowych modemu", "Modem alarm thresholds"},
    {"Histereza", "Hysteresis"},
    {"Czas powtarzania alarmu", "Alarm repeat time"},
    {"h", "h"},
    {"Czas powtarzania alarmu zostanie zapisany z rozdzielczością 10 minut",
     "The alarm repeat time is stored in steps of 10 minutes"},
    {"Numer PIN karty SIM", "SIM card PIN"},
    {"Numer PIN", "PIN number"},
    {"Zmiana hasła PAP", "Change of the PAP password"},
    {"Hasło użytkownika PAP", "PAP user password"},
    {"Opcje drukowania", "Print options"},
    {"Tekla", "Tekla"},
    {"Tekla-r", "Tekla-r"},
    {"Pamięć + Drukarka", "Memory + Printer"},
    {"Drukarka", "Printer"},
    {"dd-mm-rrrr", "dd-mm-yyyy"},
    {"rrrr-mm-dd", "yyyy-mm-dd"},
    {"dd-mm-rr", "dd-mm-yy"},
    {"rr-mm-dd", "yy-mm-dd"},
    {"Dodaj symbol i numer czujnika do wydruku", "Print the sensor's symbol and number"},
    {"Rodzaj drukarki", "Printer type"},
    {"Rozmiar interlinii", "Line spacing"},
    {"Wybrane urządzenie rejestrujące", "Recording device"},
    {"Format daty", "Date format"},
    {"Nagłówek", "Header"},
    {"Opcje urządzeń zewnętrznych", "External devices"},
    {"Brak obsługi zewnętrznego rejestratora", "No external recorder"},
    {"Obsługa drukarki", "Printer support"},
    {"Obsługa modemu", "Modem support"},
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
