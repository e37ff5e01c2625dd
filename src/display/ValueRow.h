// The state of one value row, without its window: what the row shows, its
// blinking, colours and value font. The row window (CColorStatic) owns one,
// paints from it and keeps its blink timer running exactly while IsBlinking()
// is true. The recorders and the DDE server read the shown value back from
// here, so what they write is what the window shows.
#pragma once

#include <string>
#include <string_view>

#include "display/DisplayTypes.h"
#include "display/ValueText.h"
#include "resources/TimerIds.h"

namespace koral {

// Blink timer of every row: the value is shown for 500 ms and hidden for 500 ms.
inline constexpr int kBlinkPeriodMs = 500;

class CValueRow {
public:
    // The operations return true when the row must be redrawn at once.

    // The caption is set before the first paint; it never asks for a redraw.
    void SetCaption(std::string caption) { m_caption = std::move(caption); }
    bool SetUnit(UnitKind unit);
    // Two decimals for a temperature; redraws only when the flag changes.
    bool SetFine(bool fine);
    // A new number, or any number while the row shows "???", is stored and shown.
    bool SetValue(double value);
    // "???" from now on; always redraws.
    bool SetNoValue();
    // true: blinking starts unless it runs. false: blinking stops, and a value
    // hidden by the blink phase comes back at once.
    bool SetBlink(bool blink);
    // Blink timer expiry: shows or hides the value.
    bool OnBlinkTimer();
    // A new value font; always redraws.
    bool SetValueFont(const LogFont& font);
    // The shown value was received too long ago to count as measured: it is
    // shown as stale, and the recorders and the data interface treat it as
    // missing. Redraws when it changes.
    bool SetStale(bool stale);

    // Read back by the recorders, the DDE server and the status line.
    double GetShownValue() const { return m_value; }
    bool IsValueShown() const { return !m_noValue; }
    bool IsStale() const { return m_stale; }
    // A value a recording or another program may take as measured: shown,
    // not blinking for an error, not stale.
    bool IsValueUsable() const { return !m_noValue && !m_blinking && !m_stale; }
    bool IsBlinking() const { return m_blinking; }
    bool IsFine() const { return m_fine; }
    int GetUnit() const { return m_unit; }

    // For painting.
    const std::string& Caption() const { return m_caption; }
    bool IsBlinkHidden() const { return m_blinkHidden; }
    const LogFont& ValueFont() const { return m_logFont; }
    // What the value area shows now: nothing in the hidden blink phase, "???"
    // without a value, else the value text of the unit kind.
    std::string ValueAreaText(std::string_view decimalPoint) const;

    // Read and written directly by the owner and the colours dialog, followed
    // by a redraw. The text colour also fills the caption band; the background
    // colour also writes the caption.
    ColorRef m_textColor = MakeRgb(0, 64, 128);
    ColorRef m_backColor = MakeRgb(202, 228, 255);
    bool m_showUnit = true;

private:
    bool m_fine = false;
    std::string m_caption;
    bool m_blinking = false;
    bool m_blinkHidden = false;
    LogFont m_logFont;
    double m_value = 0.0;
    bool m_noValue = true;
    bool m_stale = false;
    UnitKind m_unit = UNIT_NONE;
};

}  // namespace koral
