// Texts of the windows that carry no number in the string table: dialog
// titles, labels and buttons, in Polish and English.
#pragma once

#include <span>
#include <string_view>

namespace koral {

struct DialogText {
    std::string_view polish;
    std::string_view english;
};

// The promotion window's rich text: a dialog text, translated by the table.
inline constexpr const char* kPromotionText =
    "<h2>Velmo &ndash; wszystkie pomiary w jednym miejscu</h2>"
    "<p>Velmo zbiera wyniki z wielu paneli Koral i innych przyrządów firmy Metrona, "
    "przez sieć lokalną, modem GSM lub port szeregowy, i przechowuje je w jednej bazie.</p>"
    "<ul>"
    "<li>podgląd bieżących wartości wszystkich punktów pomiarowych na planie obiektu,</li>"
    "<li>alarmy przekroczeń wysyłane e-mailem i SMS-em,</li>"
    "<li>raporty dobowe i miesięczne, wykresy i eksport do arkusza kalkulacyjnego,</li>"
    "<li>zapis zgodny z wymaganiami walidacji pomieszczeń czystych, magazynów i laboratoriów.</li>"
    "</ul>"
    "<p>Wersję demonstracyjną i cennik znajdą Państwo na stronie programu.</p>";

std::span<const DialogText> AllDialogTexts();
// The English text of a Polish dialog text; empty when the table lacks it.
std::string_view EnglishDialogText(std::string_view polish);

}  // namespace koral
