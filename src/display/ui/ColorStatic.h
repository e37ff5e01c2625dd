// One value row of the main window: a caption band at the top and, below it,
// the value with its unit in large type, "???" without a value, blinking when
// the value is in error. Paints from the row state the live display keeps;
// Qt widgets paint double-buffered, so a row never flickers.
#pragma once

#include <QFont>
#include <QTimer>
#include <QWidget>

#include "display/ValueRow.h"

namespace koral {

class CColorStatic : public QWidget {
    Q_OBJECT
public:
    CColorStatic(CValueRow& row, QWidget* parent = nullptr);

    // The row state changed: repaint at once and run the blink timer exactly
    // while the row blinks.
    void Refresh();
    // Starts or stops the blink timer to match the row, without repainting.
    void SyncBlinkTimer();
    // The decimal separator of the user's locale.
    void SetDecimalPoint(QString decimalPoint) { m_decimalPoint = std::move(decimalPoint); }
    // The row's value font changed.
    void ApplyValueFont();

    // What assistive technology reads: the caption names the row; the value
    // is the shown text, noted as in error while the row blinks with a value
    // and as out of date while it is stale (italics on the screen). The
    // blink phase does not matter: a hidden value is still there.
    QString AccessibleName() const;
    QString AccessibleValueText() const;

    CValueRow& Row() { return m_row; }
    const CValueRow& Row() const { return m_row; }
    // What the value area shows now ("" in the hidden blink phase).
    QString ValueAreaText() const;
    bool BlinkTimerRunning() const { return m_blinkTimer.isActive(); }

    // The Qt font of a font record (see EmPixelsOf for its height).
    static QFont FontOf(const LogFont& font);
    // The value font as the user chose it, before any fitting.
    const QFont& ValueFont() const { return m_valueFont; }
    // The font `text` is painted with in a value area of `area`: the value
    // font, or the largest smaller size at which the text fits whole.
    QFont FittedValueFont(const QString& text, QSize area) const;
    // Where the value is painted: the row below its caption band.
    QRect ValueArea() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnBlinkTimer();
    // A change of the accessible value is announced once the handling that
    // changed the row has returned, so a polling cycle that changes a row
    // several times (its resolution, its blinking, its value) announces it
    // at most once; nothing is announced when the text came back the same.
    void ScheduleValueAnnouncement();
    void AnnounceValue();

    CValueRow& m_row;
    QString m_decimalPoint = QStringLiteral(".");
    QFont m_captionFont;
    QFont m_valueFont;
    QTimer m_blinkTimer;  // id 1052 of the row, 500 ms
    QString m_announcedValue;
    bool m_announcementPending = false;

    // The last fitting, kept because a row repaints the same text at every
    // blink and every polling cycle.
    struct FittedFont {
        QString text;
        QSize area;
        QFont preferred;
        QFont font;
    };
    mutable FittedFont m_fitted;
};

}  // namespace koral
