/*
 * Turns the help language text into a context number, and a context into the manual's file name,
 * anchor and path.
 */
#include "app/HelpTopic.h"

namespace koral {

int HelpContextFor(std::string_view helpLanguage) {
    return helpLanguage == "EN" ? kHelpContextEnglish : kHelpContextPolish;
}

std::string HelpFileName(int context) {
    // The English contexts are numbered from 1000 up.
    return context >= 1000 ? "koral-en.html" : "koral-pl.html";
}

std::string HelpAnchor(int context) { return "context-" + std::to_string(context); }

std::string HelpFilePath(std::string_view programFolder, int context) {
    std::string path(programFolder);
    // An empty folder yields the bare file name, and a folder that already ends in "/" gets no
    // second one.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + HelpFileName(context);
}

}  // namespace koral
