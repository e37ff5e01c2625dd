#include "resources/MenuTable.h"

#include <algorithm>

namespace koral {
namespace {

constexpr MenuTitle kTitles[] = {
    {"&Program", "&Program"}, {"&Widok", "&View"},    {"&Ustawienia", "&Settings"},
    {"Pa&nel", "P&anel"},     {"Pa&mięć", "&Memory"}, {"P&omoc", "&Help"},
};

constexpr MenuEntry kEntries[] = {
    {0, ID_START_TRENDO, "&Uruchom Trendo", "&Start Trendo"},
    {0, ID_CLOSE, "&Zamknij", "&Close"},

    {1, ID_COLOURS, "&Kolory", "&Colours"},
    {1, ID_FONTS, "&Czcionki", "&Fonts"},
    {1, ID_ALWAYS_ON_TOP, "&Zawsze na wierzchu", "&Always on top"},

    {2, ID_SERIAL_PORT, "&Port szeregowy", "&Serial port"},
    {2, ID_RECORDING, "&Rejestracja do pliku", "&Recording to file"},
    {2, ID_LANGUAGE, "&Język", "&Language"},
    {2, ID_ADDITIONAL_SETTINGS, "&Ustawienia dodatkowe", "&Additional settings"},

    {3, ID_PANEL_INFO, "&Informacje o panelu", "Panel &information"},
    {3, ID_DISPLAY_FLAGS, "&Wyświetlanie", "&Display"},
    {3, ID_DATE_TIME, "&Data i czas", "Da&te and time"},
    {3, ID_DEFAULT_PRESSURE, "&Ciśnienie domyślne", "Default &pressure"},
    {3, ID_AUTO_OFF, "Czas &autowyłączania", "&Auto-off time"},
    {3, ID_MODEM_OPTIONS, "&Opcje modemu", "&Modem options"},
    // The Polish caption is spelt as the menu resource has always had it.
    {3, ID_MODEM_ALARMS, "&Progi alarmowe modemu", "Modem alarm t&hresholds"},
    {3, ID_MODEM_PIN, "&Zmiana numeru PIN modemu", "Change modem PI&N number"},
    {3, ID_MODEM_PAP, "Zmiana &hasła PAP modemu", "Change modem PAP pass&word"},
    {3, ID_PRINT_OPTIONS, "Opcje d&rukowania", "P&rint options"},
    {3, ID_EXTERNAL_DEVICES, "Opcje &urządzeń zewnętrznych", "&External device options"},
    {3, ID_HISTORY_DISPLAY, "Wyświetlanie hi&storii na panelu", "Hi&story display on the panel"},
    {3, ID_ALARM_SIGNALLING, "Sygnalizacja prze&kroczeń", "&Limit alarm signalling"},

    {4, ID_MEMORY_READ, "&Odczyt danych", "&Read data"},
    {4, ID_MEMORY_CLEAR, "&Usuń zawartość pamięci", "&Clear memory contents"},
    {4, ID_MEMORY_SETTINGS, "Ustawienia &rejestracji", "&Logging settings"},

    {5, ID_HELP, "&Pomoc", "&Help"},
    {5, ID_VELMO, "Program &Velmo", "&Velmo program"},
    {5, ID_ABOUT, "&O programie", "&About"},
};

}  // namespace

std::span<const MenuTitle> MenuTitles() { return kTitles; }

std::span<const MenuEntry> MenuEntries() { return kEntries; }

std::string WithoutMnemonic(std::string_view caption) {
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

char MnemonicOf(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1];
        ++i;
    }
    return 0;
}

}  // namespace koral
