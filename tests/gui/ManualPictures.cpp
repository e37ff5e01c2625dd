// Makes the pictures of the manual: the main window over the virtual panel
// after the settle period, the port dialog and the dialogs of the colours,
// the fonts, the recording, the logger settings and the about box, in one interface
// language, on the offscreen platform. Run by scripts/manual-pictures.sh:
//   koral-manual-pictures pl|en OUTPUT_FOLDER
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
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

}  // namespace
}  // namespace koral::test

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc != 3 || (std::string(argv[1]) != "pl" && std::string(argv[1]) != "en")) {
        std::fprintf(stderr, "usage: koral-manual-pictures pl|en OUTPUT_FOLDER\n");
        return 2;
    }
    return koral::test::Make(argv[1], argv[2]);
}
