// The whole life of the program: locale, configuration, language, the main
// window run modally, and the settings written back when it has closed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ui/KoralDlg.h"

class QTranslator;

namespace koral {

// Loads Qt's own translation for `language` (Polish; English needs none)
// into `translator` and installs it. False when there is none to install.
bool InstallQtTranslation(QTranslator& translator, UiLanguage language);

inline constexpr const char* kConfigFileName = "koralcfg.ini";

struct KoralAppOptions {
    // Folder of koralcfg.ini and koral_en.qm; empty: the program's folder.
    std::string programDir;
    // The services of the main window (tests script them).
    KoralDlgServices services;
    // The first-start language dialog: the choice when closed, whatever way
    // (0 Polish, 1 English). Default: SFirstView.
    std::function<int(int initialChoice)> firstLanguageDialog;
    // Called once the main window is on screen (tests and measurements).
    std::function<void(CKoralDlg&)> onShown;
};

class CKoralApp {
public:
    // Runs the program; returns the process exit code.
    int Run(int argc, char** argv, KoralAppOptions options = {});

    std::string m_language;
    bool m_translationLoaded = false;
    int m_memDump = 0;
};

}  // namespace koral
