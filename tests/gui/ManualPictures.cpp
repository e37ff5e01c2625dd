// Makes the pictures of the manual: the main window over the virtual panel
// after the settle period, the port dialog and the dialogs of the colours,
// the fonts, the recording, the logger settings and the about box, in one interface
// language, on the offscreen platform. Run by scripts/manual-pictures.sh:
//   koral-manual-pictures pl|en OUTPUT_FOLDER
// With --screen it grabs the whole screen with the default pressure and the
// print options dialogs open instead (scripts/dialog-screens.sh, under Xvfb).
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GuiHarness.h"
#include "app/ui/AboutDlg.h"
#include "display/ui/ColorDlg.h"
#include "display/ui/FontDlg.h"
#include "link/ui/ComDlg.h"
#include "memory/ui/MemorySettingsDlg.h"
#include "record/ui/LogFileDlg.h"
#include "resources/MenuTable.h"
#include "settings/ui/PressDefaultDlg.h"
#include "settings/ui/PrintFlagDlg.h"

namespace koral::test {
namespace {

bool g_failed = false;

void Save(QWidget& widget, const std::string& folder, const std::string& name, const std::string& language) {
    const std::string path = folder + "/" + name + "-" + language + ".png";
    if (!widget.grab().save(QString::fromStdString(path))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_failed = true;
        return;
    }
    std::printf("%s\n", path.c_str());
}

// Grabs the next modal dialog of type D that `command` opens, then closes it.
template <class D>
void SaveDialog(CKoralDlg& window, int command, const std::string& folder, const std::string& name,
                const std::string& language, std::function<bool(D&)> ready = nullptr) {
    bool seen = false;
    WhenModal<D>([&](D& dialog) {
        seen = true;
        if (ready && !WaitUntil([&] { return ready(dialog); }))
            std::fprintf(stderr, "%s never got ready\n", name.c_str());
        if (!QTest::qWaitForWindowExposed(&dialog)) g_failed = true;
        Save(dialog, folder, name, language);
        dialog.reject();
    });
    window.OnCommand(command);
    if (!seen) g_failed = true;
}

int Make(const std::string& language, const std::string& folder) {
    SetUiLanguage(language == "en" ? UiLanguage::English : UiLanguage::Polish);
    WindowRig rig;
    SetUiLanguage(language == "en" ? UiLanguage::English : UiLanguage::Polish);
    rig.settings.m_windowRect = Rect{0, 0, 600, 400};
    rig.settingsFile = "/home/lab/.config/koral/koralcfg.ini";
    CKoralDlg& window = rig.Start();
    if (!rig.WaitForLinkUp()) return 1;
    rig.AdvanceVirtual(12000);
    if (!rig.WaitForValues()) return 1;
    Save(window, folder, "main-window", language);

    // The port dialog as a search on a machine with two ports finds it.
    CComDlg ports([](QWidget*) { return PortLists{{"COM1", "COM33 (FT232R USB UART)"}, {"A5XK3RJT"}}; }, &window);
    ports.SetPort(kPortKindCom, 33, "");
    ports.show();
    if (!QTest::qWaitForWindowExposed(&ports)) g_failed = true;
    ports.adjustSize();
    Save(ports, folder, "port-dialog", language);
    ports.close();

    SaveDialog<CColorDlg>(window, ID_COLOURS, folder, "colours", language);
    SaveDialog<CFontDlg>(window, ID_FONTS, folder, "fonts", language);
    SaveDialog<CLogFileDlg>(window, ID_RECORDING, folder, "recording", language);
    SaveDialog<CMemorySettingsDlg>(window, ID_MEMORY_SETTINGS, folder, "memory-settings", language,
                                   [](CMemorySettingsDlg& dialog) { return dialog.Loaded(); });
    SaveDialog<CAboutDlg>(window, ID_ABOUT, folder, "about", language);
    return g_failed ? 1 : 0;
}

// The whole screen while the dialog of `command` is open with the panel's
// values in it, as a person sees it: where the focus is, and whether its
// buttons are on the screen (run on a real X server, at any QT_SCALE_FACTOR).
template <class D>
void SaveScreenWithDialog(CKoralDlg& window, int command, const std::string& folder, const std::string& name,
                          const std::string& language) {
    bool seen = false;
    WhenModal<D>([&](D& dialog) {
        seen = true;
        if (!WaitUntil([&] { return dialog.Loaded(); })) std::fprintf(stderr, "%s never got ready\n", name.c_str());
        if (!QTest::qWaitForWindowExposed(&dialog)) g_failed = true;
        QTest::qWait(300);
        const std::string path = folder + "/" + name + "-" + language + ".png";
        if (!dialog.screen()->grabWindow(0).save(QString::fromStdString(path))) g_failed = true;
        std::printf("%s\n", path.c_str());
        dialog.reject();
    });
    window.OnCommand(command);
    if (!seen) g_failed = true;
}

int MakeScreens(const std::string& language, const std::string& folder) {
    SetUiLanguage(language == "en" ? UiLanguage::English : UiLanguage::Polish);
    WindowRig rig;
    SetUiLanguage(language == "en" ? UiLanguage::English : UiLanguage::Polish);
    rig.settings.m_windowRect = Rect{0, 0, 600, 400};
    CKoralDlg& window = rig.Start();
    if (!rig.WaitForLinkUp()) return 1;
    SaveScreenWithDialog<CPressDefaultDlg>(window, ID_DEFAULT_PRESSURE, folder, "default-pressure", language);
    SaveScreenWithDialog<CPrintFlagDlg>(window, ID_PRINT_OPTIONS, folder, "print-options", language);
    return g_failed ? 1 : 0;
}

}  // namespace
}  // namespace koral::test

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const bool screens = argc == 4 && std::string(argv[1]) == "--screen";
    const int at = screens ? 2 : 1;
    if (argc != at + 2 || (std::string(argv[at]) != "pl" && std::string(argv[at]) != "en")) {
        std::fprintf(stderr, "usage: koral-manual-pictures [--screen] pl|en OUTPUT_FOLDER\n");
        return 2;
    }
    if (screens) return koral::test::MakeScreens(argv[at], argv[at + 1]);
    return koral::test::Make(argv[at], argv[at + 1]);
}
