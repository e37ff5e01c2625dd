// A text (or picture) that behaves like a web link: underlined, blue until it
// has been opened, the highlight colour under the mouse, a pointing hand, the
// target as its tooltip. A click opens the target with the desktop's opener;
// a failure beeps and says why.
#pragma once

#include <QLabel>
#include <memory>

#include "display/DisplayTypes.h"
#include "resources/ui/MessageService.h"

namespace koral {

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    // `text` is what shows; an empty target takes the text, an empty text
    // shows the target. `messages` null: real message boxes.
    CHyperLink(const QString& text, const QString& target, IMessageService* messages, QWidget* parent);
    ~CHyperLink() override;

    void SetTarget(const QString& target);
    const QString& Target() const { return m_target; }
    // Opens the target; the outcome arrives later (Opened).
    void Open();

    // The colour the text is drawn in now.
    QColor TextColour() const;

    ColorRef m_colorLink = MakeRgb(0, 0, 238);
    ColorRef m_colorVisited = MakeRgb(85, 26, 139);
    ColorRef m_colorHover = 0;  // the highlight colour of the style
    bool m_hover = false;
    bool m_visited = false;
    bool m_underline = true;
    bool m_autoSize = true;

signals:
    // The opening has ended with `result` (above 32 for success).
    void Opened(int result);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnOpened(int result);
    void UpdateLook();

    QString m_target;
    IMessageService* m_messages = nullptr;
    std::unique_ptr<IMessageService> m_ownMessages;
    bool m_pressed = false;
};

}  // namespace koral
