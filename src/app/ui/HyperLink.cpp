/*
 * Implements a label that acts as a link. Its colour comes from three ColorRef fields chosen by
 * hover and visited state, applied as the palette's window-text colour. A left press followed by a
 * left release inside the label opens the target through OpenWithDesktop. The later result either
 * marks the link visited or beeps and shows a warning, and is then emitted.
 */
#include "app/ui/HyperLink.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "app/LinkOpening.h"
#include "app/ui/ChildWatcher.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

ColorRef FromQColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

}  // namespace

CHyperLink::CHyperLink(const QString& text, const QString& target, IMessageService* messages, QWidget* parent)
    : QLabel(text, parent), m_messages(messages) {
    // Without a caller's service, the link owns a message box service, kept alive by m_ownMessages
    // for the label's lifetime.
    if (m_messages == nullptr) {
        m_ownMessages = std::make_unique<CMessageBoxService>();
        m_messages = m_ownMessages.get();
    }
    // The hover colour is read from the palette once, at construction.
    m_colorHover = FromQColor(palette().color(QPalette::Highlight));
    QFont linkFont = font();
    linkFont.setUnderline(m_underline);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    SetTarget(target.isEmpty() ? text : target);
    // With empty text and no pixmap, the label shows the target, as when an address is given only
    // as the target.
    if (text.isEmpty() && pixmap().isNull()) setText(m_target);
    UpdateLook();
}

CHyperLink::~CHyperLink() = default;

void CHyperLink::SetTarget(const QString& target) {
    m_target = target;
    setToolTip(m_target);
    // A fixed size policy plus adjustSize keeps the label as big as its text, so the clickable
    // area ends where the text does.
    if (m_autoSize) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        adjustSize();
    }
}

QColor CHyperLink::TextColour() const {
    // Hover takes precedence over both the visited and the unvisited colour.
    if (m_hover) return ToQColor(m_colorHover);
    return ToQColor(m_visited ? m_colorVisited : m_colorLink);
}

void CHyperLink::UpdateLook() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, TextColour());
    setPalette(p);
    update();
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    m_hover = true;
    UpdateLook();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    m_hover = false;
    UpdateLook();
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click; any other press disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a press and a release of the left button on the link.
void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the label cancels the click, as with a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click) Open();
}

void CHyperLink::Open() {
    // The outcome may come after the link's window has closed: then nobody is told.
    QPointer<CHyperLink> self(this);
    OpenWithDesktop(m_target.toStdString(), [self](int result) {
        if (self) self->OnOpened(result);
    });
}

void CHyperLink::OnOpened(int result) {
    if (OpenSucceeded(result)) {
        m_visited = true;
        UpdateLook();
    } else {
        QApplication::beep();
        m_messages->Show(window(), QString::fromStdString(HyperlinkFailureMessage(result, CurrentUiLanguage())),
                         MessageButtons::Ok, MessageIcon::Warning);
    }
    // Opened is emitted after success and failure alike.
    emit Opened(result);
}

}  // namespace koral
