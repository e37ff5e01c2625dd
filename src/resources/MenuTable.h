// The main window's menu bar: the menus and their commands in order, with the
// command numbers the handlers are known by and the captions in both
// interface languages. Each caption marks its keyboard mnemonic with "&"
// (Alt and the letter opens a menu; the letter alone chooses an item in an
// open menu), unique within its menu in each language.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "resources/StringTable.h"

namespace koral {

// Command numbers of the menu bar.
enum MenuCommandId : int {
    ID_START_TRENDO = 32795,
    ID_CLOSE = 32783,
    ID_COLOURS = 32780,
    ID_FONTS = 32781,
    ID_ALWAYS_ON_TOP = 32772,
    ID_SERIAL_PORT = 32771,
    ID_RECORDING = 32773,
    ID_LANGUAGE = 32797,
    ID_ADDITIONAL_SETTINGS = 32798,
    ID_PANEL_INFO = 32785,
    ID_DISPLAY_FLAGS = 32788,
    ID_DATE_TIME = 32774,
    ID_DEFAULT_PRESSURE = 32789,
    ID_AUTO_OFF = 32787,
    ID_MODEM_OPTIONS = 32784,
    ID_MODEM_ALARMS = 32786,
    ID_MODEM_PIN = 32791,
    ID_MODEM_PAP = 32793,
    ID_PRINT_OPTIONS = 32790,
    ID_EXTERNAL_DEVICES = 32792,
    ID_HISTORY_DISPLAY = 32794,
    ID_ALARM_SIGNALLING = 32796,
    ID_MEMORY_READ = 32776,
    ID_MEMORY_CLEAR = 32777,
    ID_MEMORY_SETTINGS = 32775,
    ID_HELP = 32778,
    ID_VELMO = 32799,
    ID_ABOUT = 32779,
    // The about item of the window (system) menu; its caption is string 101.
    ID_SYSTEM_ABOUT = 16,
};

struct MenuEntry {
    int menu;  // index into MenuTitles()
    int command;
    std::string_view polish;
    std::string_view english;
};

struct MenuTitle {
    std::string_view polish;
    std::string_view english;
};

// "Program", "Widok", "Ustawienia", "Panel", "Pamięć", "Pomoc".
std::span<const MenuTitle> MenuTitles();
// Every command of the menu bar, menu by menu, in menu order.
std::span<const MenuEntry> MenuEntries();

// A caption as it reads, without its mnemonic mark ("Pa&nel" -> "Panel").
std::string WithoutMnemonic(std::string_view caption);
// The letter a caption marks as its mnemonic, as written (a UTF-8 lead byte
// for a letter beyond ASCII); 0 when it marks none.
char MnemonicOf(std::string_view caption);

}  // namespace koral
