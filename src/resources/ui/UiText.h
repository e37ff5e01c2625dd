// The texts the windows show. Numbered texts come from the string table; the
// English interface gets them through the translation koral_en.qm, which is
// generated from the same table, so a text reads the same wherever it comes from.
#pragma once

#include <QString>

#include "resources/StringTable.h"

namespace koral {

// The translation context of every text of the program.
inline constexpr const char* kTranslationContext = "Koral";

// Set once at start-up from the language settled and the translation loaded.
void SetUiLanguage(UiLanguage language);
UiLanguage CurrentUiLanguage();

// Text number `id` in the interface language.
QString Tr(int id);
// Text number `id` filled like printf with one number or one text.
QString TrArg(int id, int value);
QString TrArg(int id, const QString& value);
// A menu caption or title, by its Polish text.
QString TrMenu(std::string_view polish, std::string_view english);
// A dialog text that has no number (labels, titles, buttons).
QString TrDialog(const char* polish);

}  // namespace koral
