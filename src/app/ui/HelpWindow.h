// The program's help: the manual beside the program shown in a window of
// its own, which keeps the place it was opened at.
#pragma once

#include <QUrl>
#include <QWidget>

#include "resources/ui/MessageService.h"

class QTextBrowser;

namespace koral {

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    CHelpWindow(IMessageService& messages, QWidget* parent);

    // Shows the manual `file` at `anchor` and brings the window up.
    void ShowAt(const QString& file, const QString& anchor);

    QTextBrowser* Browser() const { return m_browser; }
    QUrl Source() const;

protected:
    // Esc closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnLink(const QUrl& link);

    IMessageService& m_messages;
    QTextBrowser* m_browser = nullptr;
    QUrl m_start;  // where the window was opened: "Spis treści" goes back there
};

}  // namespace koral
