// SNumberEdit: the decimal edit of the default pressure and the alarm
// thresholds. It lets through digits, the point, the comma and the minus
// sign only (typed or pasted), and reads its text through the settings
// rules: digits beyond its decimals are cut, and a malformed number is
// reported to the caller, never taken as 0.
#pragma once

#include <optional>
#include <string>

#include "settings/ui/LeaveEdit.h"

namespace koral {

// Makes `edit` as wide as `widest` typed into it, frame and margins
// included: a field for a few digits is not a long text box.
void FitFieldTo(QLineEdit* edit, const QString& widest);

class SNumberEdit : public CLeaveEdit {
    Q_OBJECT
public:
    explicit SNumberEdit(int controlId, QWidget* parent = nullptr);

    // Decimal places the edit shows and keeps (1 unless set).
    void SetDecimals(int decimals) { m_nDecimals = decimals; }
    int Decimals() const { return m_nDecimals; }
    // The separator of the user's locale, for the text the edit writes back.
    void SetDecimalPoint(std::string decimalPoint) { m_decimalPoint = std::move(decimalPoint); }
    const std::string& DecimalPoint() const { return m_decimalPoint; }

    // The value of the text, which is then shown with the edit's decimals
    // (caret at the end); nullopt for a malformed text, which stays as typed.
    std::optional<double> GetValue();

private:
    int m_nDecimals = 1;
    std::string m_decimalPoint = ".";
};

}  // namespace koral
