#include "settings/ui/NumberEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "settings/NumberText.h"

namespace koral {
namespace {

// Refuses any input (a key or a paste) that holds a character the edit does
// not take; everything else is left to GetValue.
class CNumberCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        for (const char32_t c : input.toStdU32String()) {
            if (!IsNumberEditCharacter(c)) return Invalid;
        }
        return Acceptable;
    }
};

}  // namespace

void FitFieldTo(QLineEdit* edit, const QString& widest) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    // The caret's room beside the text.
    const QSize text(edit->fontMetrics().horizontalAdvance(widest) + margins.left() + margins.right() + 6,
                     edit->fontMetrics().height());
    edit->setFixedWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
}

SNumberEdit::SNumberEdit(int controlId, QWidget* parent) : CLeaveEdit(controlId, parent) {
    setValidator(new CNumberCharacters(this));
}

std::optional<double> SNumberEdit::GetValue() {
    const CNumberText number = ParseNumberText(Utf8Text(), m_nDecimals, m_decimalPoint);
    if (!number.valid) return std::nullopt;
    const QString normalised = QString::fromStdString(number.text);
    if (normalised != text()) {
        setText(normalised);
        end(false);
    }
    return number.value;
}

}  // namespace koral
