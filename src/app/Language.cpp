/*
 * Derives the stored and the effective interface language from plain strings. The dialog callback
 * runs only at start-up when nothing is configured. Every comparison is exact, so only "en" ever
 * means English.
 */
#include "app/Language.h"

namespace koral {
namespace {

// Every choice other than kChoiceEnglish, including unexpected numbers, gives "pl".
std::string LanguageOfChoice(int choice) { return choice == kChoiceEnglish ? "en" : "pl"; }

}  // namespace

std::string SettleStartupLanguage(std::string configured, const LanguageDialog& dialog) {
    if (!configured.empty()) return configured;
    // Without a callable dialog, Polish is taken without asking; the dialog opens with Polish
    // chosen.
    const int choice = dialog ? dialog(kChoicePolish) : kChoicePolish;
    return LanguageOfChoice(choice);
}

bool WantsEnglish(std::string_view language) { return language == "en"; }

std::string TranslationFileName(std::string_view language) {
    std::string name = "koral_";
    name += language;
    name += ".qm";
    return name;
}

// "en" with a translation that failed to load still gives Polish.
UiLanguage EffectiveLanguage(std::string_view language, bool translationLoaded) {
    return WantsEnglish(language) && translationLoaded ? UiLanguage::English : UiLanguage::Polish;
}

int LanguageCommandInitialChoice(std::string_view language) {
    return language == "en" ? kChoiceEnglish : kChoicePolish;
}

std::string LanguageAfterCommand(std::string_view language, bool accepted, int choice) {
    if (!accepted) return std::string(language);
    return LanguageOfChoice(choice);
}

}  // namespace koral
