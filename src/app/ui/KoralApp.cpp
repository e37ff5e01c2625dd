/*
 * Runs the program. It sets the icon and the user's locale, opens the settings file, and settles
 * the interface language, asking at first start. It then installs the program and Qt translations,
 * loads the settings, runs the main dialog and stores the settings back once it closes.
 * KoralAppOptions can replace the program folder, the first language dialog, the dialog services
 * and a hook run after the window shows; each empty option falls back to the real one. Both
 * translators live on Run's stack, so they stay installed for the whole run.
 */
#include "app/ui/KoralApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/CommandLineInfoEx.h"
#include "app/IniEx.h"
#include "app/KoralSettings.h"
#include "app/Language.h"
#include "app/UserLocale.h"
#include "app/ui/FirstView.h"
#include "display/WindowPlacement.h"
#include "link/ui/ComDlg.h"
#include "platform/DataFolder.h"
#include "platform/SettingsFolder.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

std::string ProgramDir(const KoralAppOptions& options) {
    // A non-empty programDir overrides the executable's folder, which decides where settings and
    // data are looked up.
    if (!options.programDir.empty()) return options.programDir;
    return QCoreApplication::applicationDirPath().toStdString();
}

// The program's icon: the window's, the task bar's and the minimised window's.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 64, 128));
        painter.setPen(Qt::NoPen);
        // The corner radius is a sixth of the size and the letter three quarters of it: about 10.7
        // and 48 pixels at size 64.
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        painter.setPen(QColor(202, 228, 255));
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("K"));
        // Painting ends before addPixmap, so the pixmap is not used while the painter still holds
        // it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The available areas of every screen, the primary first.
std::vector<Rect> ScreenAreas() {
    std::vector<Rect> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Moving the primary screen to the front makes it the first area in the list.
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : screens) {
        const QRect r = screen->availableGeometry();
        // Right and bottom are left plus width and top plus height, one past the last pixel: a
        // 1920-wide area at 0 runs from 0 to 1920.
        areas.push_back(Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    return areas;
}

Size ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1920 by 1080 size is assumed.
    if (screen == nullptr) return Size{1920, 1080};
    const QRect r = screen->geometry();
    return Size{r.width(), r.height()};
}

}  // namespace

bool InstallQtTranslation(QTranslator& translator, UiLanguage language) {
    // Only Polish loads Qt's own translation; any other language loads nothing and returns false.
    if (language != UiLanguage::Polish) return false;
    return translator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator);
}

int CKoralApp::Run(int argc, char** argv, KoralAppOptions options) {
    QApplication::setWindowIcon(ProgramIcon());
    // Numbers and dates follow the user's locale from here on.
    const LocaleSelection locale = SelectUserLocale();

    const std::string dir = ProgramDir(options);
    // An installed program's folder is not the user's to write: the settings
    // then live in the user's configuration folder.
    const std::string settingsFile = SettingsFolderFor(dir) + "/" + kConfigFileName;
    CIniEx ini;
    const bool configOpened = ini.Open(settingsFile, false, true, true);
    // If the settings file cannot be opened, the stored language is taken as empty.
    m_language = configOpened ? LoadLanguage(ini) : std::string();

    LanguageDialog firstView = options.firstLanguageDialog;
    if (!firstView) {
        // In this default dialog the result is m_choice even after a cancel, so cancelling keeps
        // the initial value.
        firstView = [](int initial) {
            SFirstView dialog;
            dialog.m_choice = initial;
            dialog.exec();
            return dialog.m_choice;
        };
    }
    m_language = SettleStartupLanguage(m_language, firstView);

    QTranslator translator;
    m_translationLoaded = false;
    if (WantsEnglish(m_language)) {
        const QString file = QString::fromStdString(DataFolderFor(dir) + "/" + TranslationFileName(m_language));
        // m_translationLoaded is true only if the file both loaded and installed, and the
        // effective interface language is chosen from it.
        m_translationLoaded = translator.load(file) && QCoreApplication::installTranslator(&translator);
    }
    SetUiLanguage(EffectiveLanguage(m_language, m_translationLoaded));
    // Qt's own dialogs (colour and font choosers, Yes/No buttons) speak the
    // program's language too.
    QTranslator qtTranslator;
    InstallQtTranslation(qtTranslator, CurrentUiLanguage());

    KoralSettings settings;
    LoadSettings(ini, settings);
    settings.m_language = m_language;
    // The stored window rectangle is checked against the screens present now.
    settings.m_windowRect = UsableWindowRect(settings.m_windowRect, ScreenAreas());

    KoralDlgServices services = std::move(options.services);
    if (services.settingsFile.empty()) services.settingsFile = settingsFile;
    if (!services.runPortDialog) services.runPortDialog = CComDlg::Run;
    if (!services.runLanguageDialog) services.runLanguageDialog = SFirstView::Run;
    if (!services.decimalPoint) {
        // An empty decimal point from the locale falls back to "."; the lambda keeps its own copy
        // of the string.
        const std::string point = locale.decimalPoint.empty() ? std::string(".") : locale.decimalPoint;
        services.decimalPoint = [point] { return point; };
    }

    int exitCode = 0;
    {
        // The window lives in its own block, so it is destroyed before the settings are stored and
        // the translators removed.
        CKoralDlg window(settings, std::move(services));

        CCommandLineInfoEx commandLine;
        ParseCommandLine(argc, argv, commandLine);
        m_memDump = commandLine.m_memDump;
        window.Engine().SetMemoryDumpOption(m_memDump != 0);

        window.Initialize();
        if (options.onShown) {
            // A zero-delay single shot runs onShown from the loop that exec starts, once the
            // window is up; options is captured by reference, which holds because exec returns
            // before Run does.
            QTimer::singleShot(0, &window, [&window, &options] { options.onShown(window); });
        }
        window.exec();
        window.Finish();  // deletes the port
        // The language command may have changed the stored language.
        m_language = settings.m_language;
    }

    StoreSettings(ini, settings, ScreenSize());
    // errno is cleared so a failed Save is not blamed on an errno left by earlier calls; a failure
    // without errno reports EACCES.
    errno = 0;
    if (configOpened && !ini.Save()) {
        const int error = errno != 0 ? errno : EACCES;
        std::cerr << "koral: the settings could not be saved to " << ini.Path() << ": " << std::strerror(error) << "\n";
        // Only a failed save of an opened file gives exit code 1; a file that could not be opened
        // is reported, but the program still exits with 0.
        exitCode = 1;
    } else if (!configOpened) {
        std::cerr << "koral: the settings could not be saved: " << settingsFile << " cannot be opened\n";
    }
    // The translators are removed before they go out of scope at the end of Run.
    QCoreApplication::removeTranslator(&qtTranslator);
    QCoreApplication::removeTranslator(&translator);
    return exitCode;
}

}  // namespace koral
