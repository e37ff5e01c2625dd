/*
 * A top-level window that deletes itself when closed and shows the manual in a text browser that
 * never follows links on its own. OnLink decides each link: local files load in the browser, web
 * and mail links go to the desktop opener, and anything else is ignored. The back button follows
 * the browser's history, and the contents button returns to the page ShowAt last opened.
 */
#include "app/ui/HelpWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/LinkOpening.h"
#include "app/ui/ChildWatcher.h"
#include "resources/ui/UiText.h"

namespace koral {

CHelpWindow::CHelpWindow(IMessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_messages(messages) {
    setWindowTitle(TrDialog("Pomoc programu Koral"));
    // Closing frees the window, so a holder must not keep a plain pointer to it past that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::OnLink);

    auto* back = new QPushButton(TrDialog("Wstecz"), this);
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    auto* contents = new QPushButton(TrDialog("Spis treści"), this);
    // m_start is read at click time, so after a later ShowAt the button returns to the newer page.
    connect(contents, &QPushButton::clicked, this, [this] { m_browser->setSource(m_start); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(820, 640);
}

void CHelpWindow::ShowAt(const QString& file, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(anchor);
    m_start = url;
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
}

void CHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QUrl CHelpWindow::Source() const { return m_browser->source(); }

// Links within the manual stay in the window; a web page or an e-mail
// address goes to the desktop's opener.
void CHelpWindow::OnLink(const QUrl& link) {
    // Relative links resolve against the current page, so a link like "ch2.html#x" from a local
    // page becomes a local file.
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile()) {
        m_browser->setSource(target);
        return;
    }
    if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https") &&
        target.scheme() != QLatin1String("mailto")) {
        return;
    }
    // The opener answers later; the QPointer lets the callback notice that the window was closed
    // and deleted meanwhile and then stay silent.
    QPointer<CHelpWindow> self(this);
    OpenWithDesktop(target.toString().toStdString(), [self](int result) {
        if (self && !OpenSucceeded(result)) {
            self->m_messages.Show(self, QString::fromStdString(HyperlinkFailureMessage(result, CurrentUiLanguage())),
                                  MessageButtons::Ok, MessageIcon::Warning);
        }
    });
}

}  // namespace koral
