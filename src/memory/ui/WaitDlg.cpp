#include "memory/ui/WaitDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include "resources/ui/UiText.h"

namespace koral {
namespace {

// 175 x 86 dialog units of the design, in pixels.
constexpr QSize kWaitWindowSize(262, 140);
const QColor kWaitBackground(254, 254, 243);
// The text's band; the picture stands above it.
constexpr int kTextTop = 110;
constexpr int kTextBottom = 130;

// The window's picture: an hourglass on the program's colours.
void PaintHourglass(QPainter& painter, const QRect& area) {
    const int h = area.height();
    const int w = h * 2 / 3;
    const QRectF glass(area.center().x() - w / 2.0, area.top(), w, h);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 64, 128), 3));
    painter.drawLine(QPointF(glass.left(), glass.top()), QPointF(glass.right(), glass.top()));
    painter.drawLine(QPointF(glass.left(), glass.bottom()), QPointF(glass.right(), glass.bottom()));
    const double inset = w * 0.12;
    QPolygonF outline;
    outline << QPointF(glass.left() + inset, glass.top()) << QPointF(glass.right() - inset, glass.top())
            << QPointF(glass.center().x() + 3, glass.center().y()) << QPointF(glass.right() - inset, glass.bottom())
            << QPointF(glass.left() + inset, glass.bottom()) << QPointF(glass.center().x() - 3, glass.center().y());
    painter.setPen(QPen(QColor(0, 64, 128), 2));
    painter.setBrush(QColor(202, 228, 255));
    painter.drawPolygon(outline);
    // The sand: what is left above, a heap below, a thread between.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(196, 150, 60));
    QPolygonF top;
    top << QPointF(glass.left() + inset * 2.2, glass.top() + h * 0.22)
        << QPointF(glass.right() - inset * 2.2, glass.top() + h * 0.22)
        << QPointF(glass.center().x(), glass.center().y() - 2);
    painter.drawPolygon(top);
    QPolygonF heap;
    heap << QPointF(glass.left() + inset * 1.4, glass.bottom() - 1)
         << QPointF(glass.right() - inset * 1.4, glass.bottom() - 1)
         << QPointF(glass.center().x(), glass.bottom() - h * 0.25);
    painter.drawPolygon(heap);
    painter.fillRect(QRectF(glass.center().x() - 1, glass.center().y(), 2, h * 0.25), QColor(196, 150, 60));
}

}  // namespace

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setFixedSize(kWaitWindowSize);
    // The text is painted: assistive technology reads it as the window's name.
    setAccessibleName(Tr(IDS_PLEASE_WAIT));
}

void CWaitDlg::CloseWait() {
    if (isVisible()) accept();
}

void CWaitDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kWaitBackground);
    PaintHourglass(painter, QRect(0, 16, width(), kTextTop - 16 - 10));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, kTextTop, width(), kTextBottom - kTextTop), Qt::AlignCenter | Qt::TextSingleLine,
                     Tr(IDS_PLEASE_WAIT));
}

// Escape or the window manager's close would end the wait while the write
// still runs: only CloseWait ends it.
void CWaitDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CWaitDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace koral
