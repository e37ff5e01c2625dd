// The user-interface language: what the configuration says, when the
// language dialog is shown, what is stored back, and which texts are used.
//
// LANGUAGE "pl" is Polish and "en" English; any other non-empty value is
// Polish without asking and is kept as it is (comparisons are case-sensitive,
// so "EN" is Polish too). An empty value shows the language dialog before
// anything else; whichever way the dialog is closed, "en" is stored when
// English was chosen and "pl" otherwise.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "resources/StringTable.h"

namespace koral {

// The language dialog's choice: 0 Polish, 1 English.
inline constexpr int kChoicePolish = 0;
inline constexpr int kChoiceEnglish = 1;

// Runs the language dialog with `initialChoice` and returns its choice when it
// has closed: the radio button chosen on OK, `initialChoice` on cancel.
using LanguageDialog = std::function<int(int initialChoice)>;

// The stored language after start-up; runs `dialog` only when `configured` is empty.
std::string SettleStartupLanguage(std::string configured, const LanguageDialog& dialog);

// The language's translation is wanted ("en" exactly).
bool WantsEnglish(std::string_view language);

// The translation file of a wanted translation: "koral_" + language + ".qm",
// looked for beside the program.
std::string TranslationFileName(std::string_view language);

// The language the texts come in: English only when it is wanted and its
// translation was loaded; a missing translation means Polish, silently.
UiLanguage EffectiveLanguage(std::string_view language, bool translationLoaded);

// The language command: the dialog opens with English chosen when the
// language is "en". OK stores "en" or "pl"; cancel changes nothing. The new
// language takes effect at the next start.
int LanguageCommandInitialChoice(std::string_view language);
std::string LanguageAfterCommand(std::string_view language, bool accepted, int choice);

}  // namespace koral
