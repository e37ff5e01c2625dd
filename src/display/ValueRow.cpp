#include "display/ValueRow.h"

namespace koral {

bool CValueRow::SetUnit(UnitKind unit) {
    if (unit == m_unit) return false;
    m_unit = unit;
    return true;
}

bool CValueRow::SetFine(bool fine) {
    if (fine == m_fine) return false;
    m_fine = fine;
    return true;
}

bool CValueRow::SetValue(double value) {
    // A NaN never equals itself, so it is always taken (and shown as "???").
    if (value == m_value && !m_noValue) return false;
    m_value = value;
    m_noValue = false;
    return true;
}

bool CValueRow::SetNoValue() {
    m_noValue = true;
    return true;
}

bool CValueRow::SetBlink(bool blink) {
    if (blink) {
        m_blinking = true;  // an already running blink keeps its phase
        return false;
    }
    m_blinking = false;
    if (!m_blinkHidden) return false;
    m_blinkHidden = false;
    return true;
}

bool CValueRow::OnBlinkTimer() {
    // A late expiry after the blink was stopped must not hide the value.
    if (!m_blinking) return false;
    m_blinkHidden = !m_blinkHidden;
    return true;
}

bool CValueRow::SetValueFont(const LogFont& font) {
    m_logFont = font;
    return true;
}

std::string CValueRow::ValueAreaText(std::string_view decimalPoint) const {
    if (m_blinkHidden) return {};
    if (m_noValue) return std::string(kNoValueText);
    return FormatValueText(m_unit, m_value, m_fine, m_showUnit, decimalPoint);
}

bool CValueRow::SetStale(bool stale) {
    if (stale == m_stale) return false;
    m_stale = stale;
    return true;
}

}  // namespace koral
