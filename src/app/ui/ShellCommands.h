// The main window's commands that do not touch the panel: the about box, the
// help (also F1 in any window of the program), the chart program, the
// promotion window (by command and once at start-up) and the additional
// settings.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "app/KoralSettings.h"
#include "display/TimerService.h"
#include "resources/ui/MessageService.h"

class QWidget;

namespace koral {

class CDialogAdv;
class CHelpWindow;

class CShellCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        QWidget* window;
        IMessageService& messages;
        ITimerService& timers;
        KoralSettings& settings;   // the promotion option lives here until it is saved
        std::string settingsFile;  // the file in use, named in the about box
        // The files being recorded into: the chart program opens and follows them.
        std::function<std::vector<std::string>()> recordingFiles = {};
    };

    explicit CShellCommands(Context context);
    ~CShellCommands() override;

    // Whether `command` is one of these commands; Run carries it out.
    static bool Handles(int command);
    void Run(int command);

    // End of the window's start-up: the promotion follows shortly when it is on.
    void Start();
    // A window timer expired; true when it was the promotion's.
    bool OnTimer(int id);
    // The promotion that opens at start-up is showing: the port dialog waits.
    bool PromotionShowing() const { return m_promotionShowing; }

    void OnHelp();

    // Where the chart program is looked for first and the manual's data
    // folder is found from (DataFolderFor); the program's own folder unless a
    // test says otherwise.
    void SetProgramFolder(std::string folder) { m_programFolder = std::move(folder); }
    const std::string& ProgramFolder() const { return m_programFolder; }
    CHelpWindow* HelpWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAbout();
    void OnStartTrendo();
    void OnPromotion();
    void OnAdditionalSettings();
    void OnWindowFinished();

    Context m_context;
    std::string m_programFolder;
    bool m_promotionShowing = false;
    QPointer<CDialogAdv> m_startupPromotion;
    QPointer<CHelpWindow> m_help;
};

}  // namespace koral
