// "Metrona - promocja Velmo": the promotion of the maker's Velmo software, a
// link to its web page and "Zamknij". The text can be read and scrolled but
// not selected or edited with the mouse.
#pragma once

#include <QDialog>

#include "resources/ui/MessageService.h"

class QTextBrowser;

namespace koral {

class CHyperLink;

class CDialogAdv : public QDialog {
    Q_OBJECT
public:
    // `messages` null: real message boxes (a link that cannot be opened).
    explicit CDialogAdv(IMessageService* messages, QWidget* parent = nullptr);

    QTextBrowser* Text() const { return m_text; }  // control 1076
    CHyperLink* Link() const { return m_link; }    // control 1130

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* m_text = nullptr;
    CHyperLink* m_link = nullptr;
};

}  // namespace koral
