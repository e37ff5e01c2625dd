/*
 * Looks up interface texts in Qt's translations, keyed by their Polish text, and falls back to
 * built-in English tables when English is chosen but the lookup returned the Polish text
 * unchanged.
 */
#include "resources/ui/UiText.h"

#include <QCoreApplication>
#include <string>

#include "resources/DialogTexts.h"

namespace koral {
namespace {

UiLanguage g_language = UiLanguage::Polish;

// The length is passed explicitly, so the view need not end in a null character.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Replaces the single printf conversion of a table text with `value`.
QString FillConversion(const QString& format, const QString& value) {
    // Only the first conversion found, tried in this list's order, is replaced, and without
    // padding: with value "5", "%02d min" becomes "5 min".
    static const QStringList kConversions = {"%02d", "%d", "%s"};
    QString text = format;
    for (const QString& conversion : kConversions) {
        const auto at = text.indexOf(conversion);
        if (at >= 0) return text.replace(at, conversion.size(), value);
    }
    return text;
}

}  // namespace

void SetUiLanguage(UiLanguage language) { g_language = language; }
UiLanguage CurrentUiLanguage() { return g_language; }

QString Tr(int id) {
    const std::string polish(PolishText(id));
    // The number as disambiguation keeps two ids that share a Polish text apart in the
    // translation.
    const std::string disambiguation = std::to_string(id);
    const QString translated = QCoreApplication::translate(kTranslationContext, polish.c_str(), disambiguation.c_str());
    // Without the translation loaded Qt hands the Polish text back; with it
    // the English one. The table is the fallback when the file lacks a text.
    if (g_language == UiLanguage::English && translated == FromView(polish)) return FromView(EnglishText(id));
    return translated;
}

QString TrArg(int id, int value) { return FillConversion(Tr(id), QString::number(value)); }
QString TrArg(int id, const QString& value) { return FillConversion(Tr(id), value); }

QString TrMenu(std::string_view polish, std::string_view english) {
    const std::string key(polish);
    const QString translated = QCoreApplication::translate(kTranslationContext, key.c_str(), "menu");
    if (g_language == UiLanguage::English && translated == FromView(polish)) return FromView(english);
    return translated;
}

QString TrDialog(const char* polish) {
    const QString translated = QCoreApplication::translate(kTranslationContext, polish, "dialog");
    if (g_language == UiLanguage::English && translated == QString::fromUtf8(polish)) {
        const std::string_view english = EnglishDialogText(polish);
        // An empty table entry means no English text is known, so the Polish one is kept.
        if (!english.empty()) return FromView(english);
    }
    return translated;
}

}  // namespace koral
