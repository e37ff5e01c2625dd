/*
 * Maps every KoralSettings field to a key of the configuration file and back. LoadSettings reads
 * each key through the CIniEx lookups with a default, and StoreSettings writes it back through the
 * setters. The six row styles go through LoadRow and StoreRow, one section per quantity named by
 * its configName, with keys made of a prefix and that name. The order of the Set calls is the
 * order in which a new file gets its keys. BringOntoScreen corrects only the copy of the window
 * rectangle that is written.
 */
#include "app/KoralSettings.h"

#include <algorithm>
#include <climits>

namespace koral {
namespace {

constexpr std::string_view kGeneral = "GENERAL";
constexpr std::string_view kLog = "LOG";

// Prefix and section name joined, so the quantity with configName "TEMP1" gets the key
// "BACKGROUND_TEMP1" in section TEMP1.
std::string KeyOf(std::string_view prefix, Quantity q) {
    std::string key(prefix);
    key += InfoOf(q).configName;
    return key;
}

// Each missing key falls back to the quantity's default style, so a file without the row's section
// loads the defaults unchanged.
void LoadRow(const CIniEx& ini, Quantity q, RowStyle& style) {
    const std::string_view section = InfoOf(q).configName;
    const RowStyle defaults = DefaultRowStyle(q);
    style.background = ini.GetUInt(section, KeyOf("BACKGROUND_", q), defaults.background);
    style.text = ini.GetUInt(section, KeyOf("TEXT_", q), defaults.text);
    style.font.lfHeight = ini.GetInt(section, KeyOf("FONT_HEIGHT_", q), defaults.font.lfHeight);
    style.font.lfFaceName = LimitFaceName(ini.GetValue(section, KeyOf("FONT_NAME_", q), defaults.font.lfFaceName));
    // Only the low byte is kept: a stored 257 gives 1 and -1 gives 255.
    style.font.lfItalic =
        static_cast<std::uint8_t>(ini.GetInt(section, KeyOf("FONT_ITALIC_", q), defaults.font.lfItalic) & 0xFF);
    style.font.lfWeight = ini.GetInt(section, KeyOf("FONT_WEIGHT_", q), defaults.font.lfWeight);
    // The character set is never read or written, so every load sets it, whatever the file holds.
    style.font.lfCharSet = kCentralEuropeanCharSet;
}

// Writes the same six keys LoadRow reads. The face name goes through SetValue, so a name holding
// ";" reads back whole.
void StoreRow(CIniEx& ini, Quantity q, const RowStyle& style) {
    const std::string_view section = InfoOf(q).configName;
    ini.SetUInt(section, KeyOf("BACKGROUND_", q), style.background);
    ini.SetUInt(section, KeyOf("TEXT_", q), style.text);
    ini.SetInt(section, KeyOf("FONT_HEIGHT_", q), style.font.lfHeight);
    ini.SetValue(section, KeyOf("FONT_NAME_", q), style.font.lfFaceName);
    ini.SetInt(section, KeyOf("FONT_ITALIC_", q), style.font.lfItalic);
    ini.SetInt(section, KeyOf("FONT_WEIGHT_", q), style.font.lfWeight);
}

}  // namespace

// Only the colours come from the quantity's info; the font keeps LogFont's own defaults.
RowStyle DefaultRowStyle(Quantity q) {
    RowStyle style;
    style.background = InfoOf(q).defaultBackground;
    style.text = InfoOf(q).defaultText;
    return style;
}

// Gives every row its default style before any file is read, indexed the same way LoadSettings and
// StoreSettings index m_rows.
KoralSettings::KoralSettings() {
    for (Quantity q : kAllQuantities) m_rows[static_cast<std::size_t>(IndexOf(q))] = DefaultRowStyle(q);
}

// Only sets the colours and font; drawing them is left to the caller.
void ApplyRowStyle(const RowStyle& style, CValueRow& row) {
    row.m_backColor = style.background;
    row.m_textColor = style.text;
    row.SetValueFont(style.font);
}

RowStyle RowStyleOf(const CValueRow& row) {
    RowStyle style;
    style.background = row.m_backColor;
    style.text = row.m_textColor;
    style.font = row.ValueFont();
    return style;
}

// An empty default means the language dialog is shown at start-up.
std::string LoadLanguage(const CIniEx& ini) { return ini.GetValue(kGeneral, "LANGUAGE", ""); }

// Apart from FILE_INTERVAL, values are taken as they come, with no range check.
void LoadSettings(const CIniEx& ini, KoralSettings& s) {
    s.m_language = LoadLanguage(ini);
    for (Quantity q : kAllQuantities) LoadRow(ini, q, s.m_rows[static_cast<std::size_t>(IndexOf(q))]);

    s.m_portKind = ini.GetInt(kGeneral, "PORT_TYPE", 0);
    s.m_portNumber = ini.GetInt(kGeneral, "PORT_NR", 0);
    s.m_portSerial = ini.GetValue(kGeneral, "PORT_SN", "");
    s.m_windowRect.top = ini.GetInt(kGeneral, "WINDOW_TOP", 100);
    s.m_windowRect.bottom = ini.GetInt(kGeneral, "WINDOW_BOTTOM", 500);
    s.m_windowRect.left = ini.GetInt(kGeneral, "WINDOW_LEFT", 100);
    s.m_windowRect.right = ini.GetInt(kGeneral, "WINDOW_RIGHT", 700);

    s.m_textFileName = ini.GetValue(kLog, "FILE_NAME", "");
    s.m_binaryFileName = ini.GetValue(kLog, "FILE_NAME_BIN", "");
    s.m_logText = ini.GetInt(kLog, "FILE_LOG", 0);
    s.m_logBinary = ini.GetInt(kLog, "FILE_LOG_BIN", 0);
    s.m_separator = ini.GetInt(kLog, "FILE_SEP_FORMAT", 0);
    // A zero, negative or huge interval would flood the recording file:
    // 00:00:01 ... 23:59:59, as the options dialog allows.
    s.m_interval = std::clamp(ini.GetInt(kLog, "FILE_INTERVAL", 60), 1, 86399);
    s.m_colTemp1 = ini.GetInt(kLog, "FILE_TEMP1", 1);
    s.m_colTemp2 = ini.GetInt(kLog, "FILE_TEMP2", 1);
    s.m_colRh = ini.GetInt(kLog, "FILE_RH", 1);
    s.m_colPressure = ini.GetInt(kLog, "FILE_PRESSURE", 1);
    s.m_colDp = ini.GetInt(kLog, "FILE_DP", 1);
    s.m_colWb = ini.GetInt(kLog, "FILE_WB", 1);

    // Any non-zero value counts as on; StoreSettings writes it back as 1.
    s.m_topMost = ini.GetInt(kGeneral, "TOPMOST", 0) != 0;
    s.m_addComment = ini.GetInt(kLog, "FILE_CHECK_COMMENT", 0);
    s.m_addSerial = ini.GetInt(kLog, "FILE_CHECK_COMMENT_SN", 0);
    s.m_memoryVapour = ini.GetInt(kGeneral, "MEMORY_PPM", 1);
    s.m_memoryDewPoint = ini.GetInt(kGeneral, "MEMORY_DP", 1);
    s.m_showPromotion = ini.GetInt(kGeneral, "SHOW_ADV", 1);
}

// The row sections are written first, so a new file starts with them.
void StoreSettings(CIniEx& ini, const KoralSettings& s, Size screen) {
    for (Quantity q : kAllQuantities) StoreRow(ini, q, s.m_rows[static_cast<std::size_t>(IndexOf(q))]);

    // The settings keep their rectangle; only the written copy is moved.
    const Rect window = BringOntoScreen(s.m_windowRect, screen);
    ini.SetInt(kGeneral, "PORT_TYPE", s.m_portKind);
    ini.SetInt(kGeneral, "PORT_NR", s.m_portNumber);
    ini.SetValue(kGeneral, "PORT_SN", s.m_portSerial);
    ini.SetInt(kGeneral, "WINDOW_TOP", window.top);
    ini.SetInt(kGeneral, "WINDOW_BOTTOM", window.bottom);
    ini.SetInt(kGeneral, "WINDOW_LEFT", window.left);
    ini.SetInt(kGeneral, "WINDOW_RIGHT", window.right);

    ini.SetValue(kLog, "FILE_NAME", s.m_textFileName);
    ini.SetValue(kLog, "FILE_NAME_BIN", s.m_binaryFileName);
    ini.SetInt(kLog, "FILE_LOG", s.m_logText);
    ini.SetInt(kLog, "FILE_LOG_BIN", s.m_logBinary);
    ini.SetInt(kLog, "FILE_SEP_FORMAT", s.m_separator);
    ini.SetInt(kLog, "FILE_INTERVAL", s.m_interval);
    ini.SetInt(kLog, "FILE_TEMP1", s.m_colTemp1);
    ini.SetInt(kLog, "FILE_TEMP2", s.m_colTemp2);
    ini.SetInt(kLog, "FILE_RH", s.m_colRh);
    ini.SetInt(kLog, "FILE_PRESSURE", s.m_colPressure);
    ini.SetInt(kLog, "FILE_DP", s.m_colDp);
    ini.SetInt(kLog, "FILE_WB", s.m_colWb);

    // The flag is written as 1 or 0, whatever number was read.
    ini.SetInt(kGeneral, "TOPMOST", s.m_topMost ? 1 : 0);
    ini.SetInt(kLog, "FILE_CHECK_COMMENT", s.m_addComment);
    ini.SetInt(kLog, "FILE_CHECK_COMMENT_SN", s.m_addSerial);
    ini.SetInt(kGeneral, "MEMORY_PPM", s.m_memoryVapour);
    ini.SetInt(kGeneral, "MEMORY_DP", s.m_memoryDewPoint);
    ini.SetValue(kGeneral, "LANGUAGE", s.m_language);
    ini.SetInt(kGeneral, "SHOW_ADV", s.m_showPromotion);
}

// Example on a 1920-pixel-wide screen: left 1800, right 2400 is more than 10 past the edge, so it
// moves by 480 to left 1320, right 1920. A left edge of -50 then becomes 0 and the right edge
// stays, so the window narrows.
Rect BringOntoScreen(Rect r, Size screen) {
    // Long arithmetic: a file may hold any int.
    auto shift = [](int& low, int& high, int limit) {
        // Compared in long long, so limit + 10 cannot overflow even when the screen size is
        // INT_MAX.
        if (static_cast<long long>(high) > static_cast<long long>(limit) + 10) {
            const long long moved = static_cast<long long>(low) - (static_cast<long long>(high) - limit);
            // A low edge pushed below INT_MIN stops there, and the check further down then resets
            // it to 0.
            low = moved < INT_MIN ? INT_MIN : static_cast<int>(moved);
            high = limit;
        }
    };
    shift(r.left, r.right, screen.cx);
    shift(r.top, r.bottom, screen.cy);
    // Only the low edges are reset, up to 10 pixels off screen being tolerated as on the right and
    // bottom.
    if (r.left < -10) r.left = 0;
    if (r.top < -10) r.top = 0;
    return r;
}

}  // namespace koral
