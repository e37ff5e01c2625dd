// Where the help opens: the program's manual beside the program, one file per
// interface language, at the anchor of the help context the language asks for.
#pragma once

#include <string>
#include <string_view>

namespace koral {

// The help contexts of the two interface languages.
inline constexpr int kHelpContextPolish = 100;
inline constexpr int kHelpContextEnglish = 1100;

// The context of the interface whose help language text (string 212) is
// `helpLanguage`: "EN" gives the English context, anything else the Polish one.
int HelpContextFor(std::string_view helpLanguage);
// The manual's file name of a context ("koral-pl.html", "koral-en.html").
std::string HelpFileName(int context);
// The anchor a context opens at ("context-100").
std::string HelpAnchor(int context);
// The manual's path in `programFolder`.
std::string HelpFilePath(std::string_view programFolder, int context);

}  // namespace koral
