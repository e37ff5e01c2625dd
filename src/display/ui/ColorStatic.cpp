#include "display/ui/ColorStatic.h"

#include <QPainter>

namespace koral {
namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

QFont CColorStatic::FontOf(const LogFont& font) {
    QFont f(QString::fromStdString(font.lfFaceName));
    f.setPixelSize(std::max(1, std::abs(font.lfHeight)));
    if (font.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.lfWeight, 100, 900)));
    f.setItalic(font.lfItalic != 0);
    return f;
}

CColorStatic::CColorStatic(CValueRow& row, QWidget* parent) : QWidget(parent), m_row(row) {
    LogFont caption;
    caption.lfHeight = 20;
    m_captionFont = FontOf(caption);
    m_valueFont = FontOf(m_row.ValueFont());
    m_blinkTimer.setInterval(kBlinkPeriodMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CColorStatic::OnBlinkTimer);
    setFocusPolicy(Qt::StrongFocus);
}

void CColorStatic::ApplyValueFont() {
    m_valueFont = FontOf(m_row.ValueFont());
    Refresh();
}

void CColorStatic::SyncBlinkTimer() {
    if (m_row.IsBlinking() == m_blinkTimer.isActive()) return;
    if (m_row.IsBlinking()) {
        m_blinkTimer.start();
    } else {
        m_blinkTimer.stop();
    }
}

void CColorStatic::Refresh() {
    SyncBlinkTimer();
    if (isVisible()) repaint();
}

void CColorStatic::OnBlinkTimer() {
    if (m_row.OnBlinkTimer() && isVisible()) repaint();
}

QString CColorStatic::ValueAreaText() const {
    return QString::fromStdString(m_row.ValueAreaText(m_decimalPoint.toStdString()));
}

void CColorStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    const QColor back = ToQColor(m_row.m_backColor);
    const QColor text = ToQColor(m_row.m_textColor);
    painter.fillRect(r, back);

    // The caption in the background colour on a band of the text colour.
    painter.setFont(m_captionFont);
    const QString caption = QString::fromStdString(m_row.Caption());
    const int bandHeight = painter.fontMetrics().boundingRect(QRect(0, 0, 90, 20), Qt::AlignCenter, caption).height();
    const QRect band(0, 0, r.width(), bandHeight);
    painter.fillRect(band, text);
    painter.setPen(back);
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, caption);

    if (m_row.IsBlinkHidden()) return;
    const QRect valueArea(0, bandHeight, r.width(), std::max(0, r.height() - bandHeight));
    painter.setFont(m_valueFont);
    painter.setPen(text);
    painter.drawText(valueArea, Qt::AlignCenter | Qt::TextSingleLine, ValueAreaText());
}

void CColorStatic::mousePressEvent(QMouseEvent* event) {
    emit clicked();
    QWidget::mousePressEvent(event);
}

}  // namespace koral
