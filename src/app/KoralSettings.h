// Every value the program keeps in its configuration file, with its default,
// and the reading and writing of all of them in the fixed order: the sections
// of a new file come out as TEMP1, TEMP2, RH, PRESSURE, DP, WB, GENERAL, LOG.
#pragma once

#include <array>
#include <string>

#include "app/IniEx.h"
#include "display/DisplayTypes.h"
#include "display/Quantity.h"
#include "display/ValueRow.h"

namespace koral {

// Colours and value font of one value row (sections TEMP1 ... WB).
struct RowStyle {
    ColorRef background = 0;
    ColorRef text = 0;
    LogFont font;
    friend bool operator==(const RowStyle&, const RowStyle&) = default;
};

// The default style of each row, indexed by Quantity.
RowStyle DefaultRowStyle(Quantity q);

struct KoralSettings {
    KoralSettings();

    // GENERAL
    std::string m_language;    // "pl", "en" or empty (ask); anything else is kept as it is
    int m_portKind = 0;        // 0 COM port, 1 USB
    int m_portNumber = 0;      // COM port number, 0 = none
    std::string m_portSerial;  // USB serial number, empty = any matching device
    Rect m_windowRect{100, 100, 700, 500};
    bool m_topMost = false;
    int m_memoryVapour = 1;
    int m_memoryDewPoint = 1;
    int m_showPromotion = 1;

    // TEMP1 ... WB, indexed by Quantity.
    std::array<RowStyle, kQuantityCount> m_rows;

    // LOG
    std::string m_textFileName;
    std::string m_binaryFileName;
    int m_logText = 0;
    int m_logBinary = 0;
    int m_separator = 0;  // 0 tabulator, 1 comma, 2 semicolon
    int m_interval = 60;  // seconds
    int m_colTemp1 = 1, m_colTemp2 = 1, m_colRh = 1, m_colPressure = 1, m_colDp = 1, m_colWb = 1;
    int m_addComment = 0;
    int m_addSerial = 0;

    friend bool operator==(const KoralSettings&, const KoralSettings&) = default;
};

// LANGUAGE alone: it is needed before the main window exists.
std::string LoadLanguage(const CIniEx& ini);
// Every key, LANGUAGE first, in the order of start-up. A font name longer than
// a face name can hold is cut to its first 31 characters.
void LoadSettings(const CIniEx& ini, KoralSettings& settings);
// Every key in the order of exit (LANGUAGE between MEMORY_DP and SHOW_ADV),
// with the window rectangle brought back onto a screen of the given size.
void StoreSettings(CIniEx& ini, const KoralSettings& settings, Size screen);

// The window rectangle as it is saved: a right or bottom edge more than 10
// pixels beyond the screen moves the rectangle back so that the edge lies on
// the screen's edge; then a left or top edge below -10 becomes 0 (the opposite
// edge stays).
Rect BringOntoScreen(Rect rect, Size screen);

// The configured colours and value font given to a row at start-up; the row
// must then be redrawn.
void ApplyRowStyle(const RowStyle& style, CValueRow& row);
// What a row's colours and value font are now (changed live by the colours
// and fonts dialogs), to be written at exit.
RowStyle RowStyleOf(const CValueRow& row);

}  // namespace koral
