// "O programie": the program's icon, its version, the author and the maker's
// address, the maker's logo (a click opens the home page) and e-mail address,
// and the settings file the program uses.
#pragma once

#include <QDialog>

#include "resources/ui/MessageService.h"

class QLabel;

namespace koral {

class CHyperLink;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // `messages` null: real message boxes (a link that cannot be opened).
    // `settingsFile` empty: no settings line.
    CAboutDlg(IMessageService* messages, const QString& settingsFile, QWidget* parent = nullptr);

    QLabel* VersionLine() const { return m_version; }            // control 1148
    CHyperLink* EmailLink() const { return m_email; }            // control 1113
    CHyperLink* Logo() const { return m_logo; }                  // control 1112
    QLabel* SettingsFileLine() const { return m_settingsFile; }  // null without a file

private:
    QLabel* m_version = nullptr;
    CHyperLink* m_email = nullptr;
    CHyperLink* m_logo = nullptr;
    QLabel* m_settingsFile = nullptr;
};

}  // namespace koral
