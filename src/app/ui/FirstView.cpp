/*
 * Builds the language dialog: a painted globe, radio buttons for English and Polish, and OK.
 * m_choice carries the selection both ways. It decides which button is checked when the dialog is
 * shown, and accept writes the checked button back, 1 for English and 0 for Polish. Run wraps this
 * for callers that need to tell OK from a cancel.
 */
#include "app/ui/FirstView.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace koral {
namespace {

// The dialog's picture: a globe, for the choice of a language.
QPixmap Globe(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ball is inset by 2 pixels so its 2-pixel outline is not clipped at the pixmap's edge.
    const QRectF ball(2, 2, size - 4, size - 4);
    painter.setPen(QPen(QColor(0, 64, 128), 2));
    painter.setBrush(QColor(202, 228, 255));
    painter.drawEllipse(ball);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 64, 128), 1.5));
    // Meridians and parallels.
    for (double f : {0.25, 0.55}) {
        // Each meridian is an ellipse as tall as the ball and 25% or 55% of its width, centred on
        // the axis; at size 48 the ball is 44 wide, giving 11 and 24.2 pixels.
        const double w = ball.width() * f;
        painter.drawEllipse(QRectF(ball.center().x() - w / 2, ball.top(), w, ball.height()));
    }
    painter.drawLine(QPointF(ball.center().x(), ball.top()), QPointF(ball.center().x(), ball.bottom()));
    painter.drawLine(QPointF(ball.left(), ball.center().y()), QPointF(ball.right(), ball.center().y()));
    for (double y : {0.27, 0.73}) {
        const double dy = ball.height() * (y - 0.5);
        // Half the chord at height dy, by Pythagoras: size 48 gives radius 22, and 0.27 gives dy =
        // 44 × -0.23 = -10.12, so half ≈ 19.5. max(0, …) keeps sqrt away from a negative argument.
        const double half = std::sqrt(std::max(0.0, ball.height() * ball.height() / 4 - dy * dy));
        painter.drawLine(QPointF(ball.center().x() - half, ball.center().y() + dy),
                         QPointF(ball.center().x() + half, ball.center().y() + dy));
    }
    return picture;
}

}  // namespace

SFirstView::SFirstView(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Koral"));
    m_english = new QRadioButton(QStringLiteral("English"), this);
    m_polish = new QRadioButton(QStringLiteral("Polski"), this);
    m_english->setObjectName(QStringLiteral("1127"));
    m_polish->setObjectName(QStringLiteral("1128"));
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SFirstView::accept);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(Globe(48));
    picture->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(m_english);
    layout->addWidget(m_polish);
    layout->addWidget(separator);
    layout->addWidget(buttons);
}

void SFirstView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (m_choice == 1 ? m_english : m_polish)->setChecked(true);
}

void SFirstView::accept() {
    // If neither button is checked, the choice stays as it was.
    if (m_english->isChecked()) {
        m_choice = 1;
    } else if (m_polish->isChecked()) {
        m_choice = 0;
    }
    QDialog::accept();
}

std::optional<int> SFirstView::Run(QWidget* parent, int choice) {
    SFirstView dialog(parent);
    dialog.m_choice = choice;
    // Closing with Escape or the window's close box gives nullopt, so the caller keeps its
    // language.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.m_choice;
}

}  // namespace koral
