#include "display/ui/ColorStatic.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include "display/ui/ColorStaticAccessible.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The em size a font record's height stands for when no height is given.
constexpr int kDefaultEmPixels = 16;
// Free pixels kept between a value's ink and the edges of its area.
constexpr int kValueMargin = 2;

QFont WithPixelSize(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

// The ink of `text` in `font`, relative to the start of its base line.
QRect InkOf(const QFont& font, const QString& text) { return QFontMetrics(font).tightBoundingRect(text); }

}  // namespace

QFont CColorStatic::FontOf(const LogFont& font) {
    QFont f(QString::fromStdString(font.lfFaceName));
    if (font.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.lfWeight, 100, 900)));
    f.setItalic(font.lfItalic != 0);
    // A positive height is the character cell: measure the face's cell per em.
    constexpr int kProbeEm = 100;
    const QFontMetricsF probe(WithPixelSize(f, kProbeEm));
    const double cellPerEm = (probe.ascent() + probe.descent()) / kProbeEm;
    f.setPixelSize(EmPixelsOf(font.lfHeight, cellPerEm, kDefaultEmPixels));
    return f;
}

QFont CColorStatic::FittedValueFont(const QString& text, QSize area) const {
    if (m_fitted.text == text && m_fitted.area == area && m_fitted.preferred == m_valueFont) return m_fitted.font;
    const QSize room(area.width() - 2 * kValueMargin, area.height() - 2 * kValueMargin);
    const auto fits = [&](int pixels) {
        const QRect ink = InkOf(WithPixelSize(m_valueFont, pixels), text);
        return ink.width() <= room.width() && ink.height() <= room.height();
    };
    const int pixels = LargestFittingSize(m_valueFont.pixelSize(), fits);
    m_fitted = FittedFont{text, area, m_valueFont, WithPixelSize(m_valueFont, pixels)};
    return m_fitted.font;
}

CColorStatic::CColorStatic(CValueRow& row, QWidget* parent) : QWidget(parent), m_row(row) {
    LogFont caption;
    caption.lfHeight = 20;
    m_captionFont = FontOf(caption);
    m_valueFont = FontOf(m_row.ValueFont());
    m_blinkTimer.setInterval(kBlinkPeriodMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CColorStatic::OnBlinkTimer);
    setFocusPolicy(Qt::StrongFocus);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&CColorStaticAccessible::Factory);
        return true;
    }();
    (void)factoryInstalled;
    m_announcedValue = AccessibleValueText();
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
    ScheduleValueAnnouncement();
}

QString CColorStatic::AccessibleName() const { return QString::fromStdString(m_row.Caption()); }

QString CColorStatic::AccessibleValueText() const {
    if (!m_row.IsValueShown()) return QString::fromUtf8(kNoValueText.data(), static_cast<int>(kNoValueText.size()));
    const QString shown = QString::fromStdString(FormatValueText(m_row.GetUnit(), m_row.GetShownValue(), m_row.IsFine(),
                                                                 m_row.m_showUnit, m_decimalPoint.toStdString()));
    if (m_row.IsBlinking()) return TrArg(IDS_A11Y_VALUE_IN_ERROR, shown);
    // A value received too long ago, shown in italics.
    if (m_row.IsStale()) return TrArg(IDS_A11Y_VALUE_STALE, shown);
    return shown;
}

void CColorStatic::ScheduleValueAnnouncement() {
    if (m_announcementPending) return;
    m_announcementPending = true;
    QMetaObject::invokeMethod(this, &CColorStatic::AnnounceValue, Qt::QueuedConnection);
}

void CColorStatic::AnnounceValue() {
    m_announcementPending = false;
    const QString value = AccessibleValueText();
    if (value == m_announcedValue) return;
    m_announcedValue = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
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
    const QRect valueArea = ValueArea();
    const QRect band(0, 0, r.width(), valueArea.top());
    painter.fillRect(band, text);
    painter.setFont(m_captionFont);
    painter.setPen(back);
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(m_row.Caption()));

    if (m_row.IsBlinkHidden()) return;
    const QString value = ValueAreaText();
    if (value.isEmpty() || valueArea.isEmpty()) return;
    // A value is never cut: one that does not fit is painted smaller, its ink
    // centred in the value area.
    QFont font = FittedValueFont(value, valueArea.size());
    // A value received too long ago is shown in italics: a quiet cue that
    // keeps its colours (and their contrast).
    if (m_row.IsStale()) font.setItalic(true);
    const QRect ink = InkOf(font, value);
    painter.setFont(font);
    painter.setPen(text);
    const QPoint baseLine(valueArea.left() + (valueArea.width() - ink.width()) / 2 - ink.left(),
                          valueArea.top() + (valueArea.height() - ink.height()) / 2 - ink.top());
    painter.drawText(baseLine, value);
}

QRect CColorStatic::ValueArea() const {
    const QFontMetrics caption(m_captionFont);
    const int bandHeight =
        caption.boundingRect(QRect(0, 0, 90, 20), Qt::AlignCenter, QString::fromStdString(m_row.Caption())).height();
    return QRect(0, bandHeight, width(), std::max(0, height() - bandHeight));
}

void CColorStatic::mousePressEvent(QMouseEvent* event) {
    emit clicked();
    QWidget::mousePressEvent(event);
}

}  // namespace koral
