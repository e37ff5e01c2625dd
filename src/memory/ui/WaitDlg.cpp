#include "memory/ui/WaitDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "resources/ui/UiText.h"

namespace koral {
namespace {

// 175 x 86 dialog units of the design, in pixels.
constexpr QSize kWaitWindowSize(262, 140);
const QColor kWaitBackground(254, 254, 243);

}  // namespace

CWaitDlg::CWaitDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setFixedSize(kWaitWindowSize);
}

void CWaitDlg::CloseWait() {
    if (isVisible()) accept();
}

void CWaitDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kWaitBackground);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, Tr(IDS_PLEASE_WAIT));
}

// Escape or the window manager's close would end the wait while the write
// still runs: only CloseWait ends it.
void CWaitDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CWaitDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace koral
