#include "app/ui/ShellCommands.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>

#include "app/HelpTopic.h"
#include "app/ProgramLookup.h"
#include "app/StartupPromotion.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/ChildWatcher.h"
#include "app/ui/DialogAdv.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/SettingsDlg.h"
#include "platform/DataFolder.h"
#include "resources/MenuTable.h"
#include "resources/ui/UiText.h"

namespace koral {

CShellCommands::CShellCommands(Context context)
    : m_context(context), m_programFolder(QCoreApplication::applicationDirPath().toStdString()) {
    // F1 reaches the program's help from whichever of its windows has the focus.
    qApp->installEventFilter(this);
    if (auto* dialog = qobject_cast<QDialog*>(m_context.window)) {
        connect(dialog, &QDialog::finished, this, &CShellCommands::OnWindowFinished);
    }
}

CShellCommands::~CShellCommands() {
    if (m_help) delete m_help.data();
}

CHelpWindow* CShellCommands::HelpWindow() const { return m_help.data(); }

bool CShellCommands::Handles(int command) {
    switch (command) {
        case ID_ABOUT:
        case ID_HELP:
        case ID_START_TRENDO:
        case ID_VELMO:
        case ID_ADDITIONAL_SETTINGS: return true;
        default: return false;
    }
}

void CShellCommands::Run(int command) {
    switch (command) {
        case ID_ABOUT: OnAbout(); break;
        case ID_HELP: OnHelp(); break;
        case ID_START_TRENDO: OnStartTrendo(); break;
        case ID_VELMO: OnPromotion(); break;
        case ID_ADDITIONAL_SETTINGS: OnAdditionalSettings(); break;
        default: break;
    }
}

void CShellCommands::Start() {
    if (m_context.settings.m_showPromotion != 0) m_context.timers.Start(kPromotionTimerId, kPromotionDelayMs, true);
}

bool CShellCommands::OnTimer(int id) {
    if (id != kPromotionTimerId) return false;
    m_context.timers.Stop(kPromotionTimerId);
    CDialogAdv dialog(&m_context.messages, m_context.window);
    m_startupPromotion = &dialog;
    m_promotionShowing = true;
    dialog.exec();
    m_promotionShowing = false;
    m_startupPromotion.clear();
    return true;
}

// The window closing while the start-up promotion shows (a scripted close)
// takes the promotion with it, so the program can end.
void CShellCommands::OnWindowFinished() {
    if (m_startupPromotion) m_startupPromotion->reject();
}

void CShellCommands::OnAbout() {
    CAboutDlg dialog(&m_context.messages, QString::fromStdString(m_context.settingsFile), m_context.window);
    dialog.exec();
}

void CShellCommands::OnPromotion() {
    CDialogAdv dialog(&m_context.messages, m_context.window);
    dialog.exec();
}

void CShellCommands::OnAdditionalSettings() {
    CSettingsDlg dialog(m_context.settings.m_showPromotion, m_context.window);
    if (dialog.exec() == QDialog::Accepted) m_context.settings.m_showPromotion = dialog.ShowPromotion();
}

void CShellCommands::OnStartTrendo() {
    const std::optional<std::string> program = FindProgram(kChartProgram, m_programFolder, CurrentPathVariable());
    // The chart program speaks the program's language, whatever the locale.
    std::vector<std::string> arguments{std::string(kChartProgram),
                                       CurrentUiLanguage() == UiLanguage::English ? "--en" : "--pl"};
    const std::vector<std::string> recording =
        m_context.recordingFiles ? m_context.recordingFiles() : std::vector<std::string>{};
    if (!recording.empty()) {
        // Followed however rarely they are written; "--" keeps a file named
        // like an option a file.
        arguments.insert(arguments.end(), {"--follow", "--"});
        arguments.insert(arguments.end(), recording.begin(), recording.end());
    }
    auto child = std::make_unique<CChildProcess>();
    if (!program || child->Start(*program, arguments) != 0) {
        m_context.messages.Show(m_context.window, Tr(IDS_TRENDO_NOT_FOUND), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // It runs on its own; it is only reaped when it ends.
    CChildWatcher::Instance().Watch(std::move(child), nullptr);
}

void CShellCommands::OnHelp() {
    const int context = HelpContextFor(Tr(IDS_HELP_LANGUAGE).toStdString());
    const QString path = QString::fromStdString(HelpFilePath(DataFolderFor(m_programFolder), context));
    if (!QFileInfo(path).isFile()) {
        m_context.messages.Show(m_context.window, TrArg(IDS_HELP_FILE_MISSING, path), MessageButtons::Ok,
                                MessageIcon::Warning);
        return;
    }
    // Over a modal dialog the help window belongs to it, or the dialog would
    // keep it from being scrolled.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = m_context.window;
    if (m_help && m_help->parentWidget() != owner) {
        m_help->close();
        m_help.clear();
    }
    if (!m_help) m_help = new CHelpWindow(m_context.messages, owner);
    m_help->ShowAt(path, QString::fromStdString(HelpAnchor(context)));
}

bool CShellCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            OnHelp();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace koral
