/*
 * Builds the promotion dialog: a read-only HTML text whose links do not navigate, a link label
 * below it and a default close button. The dialog filters mouse events on the text's viewport, so
 * clicks neither select text nor move focus into it.
 */
#include "app/ui/DialogAdv.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/ProgramInfo.h"
#include "app/ui/HyperLink.h"
#include "resources/DialogTexts.h"
#include "resources/ui/UiText.h"

namespace koral {

CDialogAdv::CDialogAdv(IMessageService* messages, QWidget* parent) : QDialog(parent) {
    setWindowTitle(TrDialog("Metrona - promocja Velmo"));

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("1076"));
    m_text->setOpenLinks(false);
    m_text->setHtml(TrDialog(kPromotionText));
    m_text->setMinimumSize(420, 260);
    // The filter goes on the viewport, which receives the mouse events, not on the browser widget
    // itself.
    m_text->viewport()->installEventFilter(this);

    m_link = new CHyperLink(TrDialog("Kliknij, aby uzyskać więcej informacji w internecie"),
                            QString::fromUtf8(kVelmoPage.data(), kVelmoPage.size()), messages, this);
    m_link->setObjectName(QStringLiteral("1130"));

    auto* close = new QPushButton(TrDialog("Zamknij"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_link, 0, Qt::AlignHCenter);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

// Presses and releases of either button on the text go nowhere and leave the
// focus with the dialog; the wheel and the scroll bar still scroll.
bool CDialogAdv::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the left and right buttons are swallowed; a middle click or any other button
            // falls through to the base handling.
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
                setFocus();
                return true;
            }
            break;
        }
        // Swallowing this event also hides the text's own context menu.
        case QEvent::ContextMenu: return true;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace koral
