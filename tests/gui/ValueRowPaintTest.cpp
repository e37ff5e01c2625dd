// A value row as it is painted: the caption band in the text colour with the
// caption in the background colour, the value below it, nothing in the value
// area during the hidden blink phase, and the locale's decimal separator.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "GuiHarness.h"

namespace koral::test {
namespace {

QRgb Rgb(ColorRef c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

class RowPainting : public testing::Test {
protected:
    RowPainting() {
        row.SetCaption("Temperatura 1");
        row.SetUnit(UNIT_CELSIUS);
        row.m_backColor = MakeRgb(202, 228, 255);
        row.m_textColor = MakeRgb(0, 64, 128);
        widget.resize(320, 140);
    }

    QImage Picture() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Height of the caption band: the rows at the top whose left edge has the
    // text colour.
    static int BandHeight(const QImage& image, QRgb bandColour) {
        int y = 0;
        while (y < image.height() && image.pixel(1, y) == bandColour) ++y;
        return y;
    }
    static int CountOf(const QImage& image, QRect area, QRgb colour) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
        }
        return n;
    }
    static int CountNot(const QImage& image, QRect area, QRgb colour) {
        return area.width() * area.height() - CountOf(image, area, colour);
    }

    CValueRow row;
    CColorStatic widget{row};
};

TEST_F(RowPainting, TheCaptionBandHasTheTextColourAndTheCaptionTheBackground) {
    const QImage image = Picture();
    ASSERT_EQ(image.size(), QSize(320, 140));
    const QRgb text = Rgb(row.m_textColor);
    const QRgb back = Rgb(row.m_backColor);
    const int band = BandHeight(image, text);
    EXPECT_GE(band, 15) << "the caption font is 20 pixels high";
    EXPECT_LE(band, 40);
    // The band runs across the full width.
    EXPECT_EQ(image.pixel(image.width() - 2, 1), text);
    // The caption is written in the background colour inside the band.
    EXPECT_GT(CountOf(image, QRect(0, 0, 320, band), back), 20);
    // Below the band the row has the background colour, with "???" on it.
    EXPECT_EQ(image.pixel(1, band + 1), back);
    EXPECT_EQ(image.pixel(318, 138), back);
    EXPECT_GT(CountOf(image, QRect(0, band, 320, 140 - band), text), 50) << "\"???\" in the text colour";
}

TEST_F(RowPainting, TheHiddenBlinkPhaseLeavesTheValueAreaInTheBackgroundColour) {
    row.SetValue(21.37);
    row.SetBlink(true);
    widget.Refresh();
    const QImage shown = Picture();
    const QRgb back = Rgb(row.m_backColor);
    const int band = BandHeight(shown, Rgb(row.m_textColor));
    const QRect valueArea(0, band, 320, 140 - band);
    ASSERT_GT(CountNot(shown, valueArea, back), 50) << "the value is drawn";

    ASSERT_TRUE(row.OnBlinkTimer());  // the timer's first expiry hides the value
    ASSERT_TRUE(row.IsBlinkHidden());
    const QImage hidden = Picture();
    EXPECT_EQ(CountNot(hidden, valueArea, back), 0) << "nothing but background below the band";
    EXPECT_EQ(hidden.copy(0, 0, 320, band), shown.copy(0, 0, 320, band)) << "the caption band never blinks";
    EXPECT_EQ(widget.ValueAreaText(), "");

    // Blinking switched off in the hidden phase shows the value again at once.
    row.SetBlink(false);
    widget.Refresh();
    EXPECT_EQ(Picture(), shown);
    EXPECT_FALSE(widget.BlinkTimerRunning());
}

TEST_F(RowPainting, TheBlinkTimerRunsExactlyWhileTheRowBlinks) {
    widget.show();
    row.SetBlink(true);
    widget.Refresh();
    EXPECT_TRUE(widget.BlinkTimerRunning());
    ASSERT_TRUE(WaitUntil([&] { return row.IsBlinkHidden(); }, 3000));
    row.SetBlink(false);
    widget.Refresh();
    EXPECT_FALSE(widget.BlinkTimerRunning());
    EXPECT_FALSE(row.IsBlinkHidden());
}

TEST_F(RowPainting, ColoursComeFromTheRowAtEveryPaint) {
    row.m_backColor = MakeRgb(10, 200, 30);
    row.m_textColor = MakeRgb(250, 250, 0);
    const QImage image = Picture();
    EXPECT_EQ(image.pixel(1, 1), Rgb(row.m_textColor));
    EXPECT_EQ(image.pixel(318, 138), Rgb(row.m_backColor));
}

TEST_F(RowPainting, TheValueFontChangesTheValueButNotTheCaption) {
    row.SetValue(1013.2);
    row.SetUnit(UNIT_HPA);
    widget.Refresh();
    const QImage before = Picture();
    const int band = BandHeight(before, Rgb(row.m_textColor));
    LogFont small;
    small.lfHeight = 16;
    small.lfFaceName = "DejaVu Serif";
    row.SetValueFont(small);
    widget.ApplyValueFont();
    const QImage after = Picture();
    EXPECT_EQ(after.copy(0, 0, 320, band), before.copy(0, 0, 320, band));
    EXPECT_LT(CountNot(after, QRect(0, band, 320, 140 - band), Rgb(row.m_backColor)),
              CountNot(before, QRect(0, band, 320, 140 - band), Rgb(row.m_backColor)))
        << "a smaller value font covers less of the value area";
}

TEST_F(RowPainting, TheDecimalSeparatorOfTheLocale) {
    row.SetValue(19.99);
    EXPECT_EQ(widget.ValueAreaText(), "19.9 °C");
    widget.SetDecimalPoint(QStringLiteral(","));
    EXPECT_EQ(widget.ValueAreaText(), "19,9 °C");
    row.SetFine(true);
    EXPECT_EQ(widget.ValueAreaText(), "19,99 °C");
}

// The window hands the decimal separator of its locale service to every row,
// and the texts it reports are the texts the rows paint.
TEST(RowDecimalSeparator, TheWindowGivesEveryRowTheLocalesSeparator) {
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    rig.decimalPoint = ",";
    CKoralDlg& window = rig.Start();
    window.Panel().m_asterAbsent = 0;
    window.Panel().m_noBarometer = 0;
    window.Panel().m_temp1 = -3.47;
    window.Panel().m_rh = 45.26;
    window.Panel().m_pressure = 998.04;
    window.Panel().m_dp = 0.05;
    window.Panel().m_wb = 11250.4;
    window.Display().UpdateDisplay(true);
    rig.timers.Advance(12000);  // the settle period ends
    window.Display().UpdateDisplay(true);

    EXPECT_EQ(window.RowWidget(Quantity::Temp1)->ValueAreaText(), "-3,4 °C");
    EXPECT_EQ(window.RowWidget(Quantity::Humidity)->ValueAreaText(), "45,3 %");
    EXPECT_EQ(window.RowWidget(Quantity::Pressure)->ValueAreaText(), "998,0 hPa");
    EXPECT_EQ(window.RowWidget(Quantity::DewPoint)->ValueAreaText(), "0,0 °C");
    EXPECT_EQ(window.RowWidget(Quantity::Vapour)->ValueAreaText(), "11250 ppm");
    for (Quantity q : kAllQuantities) {
        EXPECT_EQ(window.RowWidget(q)->ValueAreaText().toStdString(), window.Display().RowText(q)) << IndexOf(q);
    }
}

// In the default 600 x 400 window with the default value font, the widest
// text of every quantity is painted whole: no ink on the edges of the value
// area, where a cut text would touch them. Both faces a Debian desktop has.
class ValuesNeverCut : public testing::TestWithParam<const char*> {};

// Where a row's pixels differ from its background inside its value area.
QRect InkBounds(const QImage& image, QRect area, QRgb background) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST_P(ValuesNeverCut, TheWidestValueOfEveryQuantityFitsItsRow) {
    const QString face = QString::fromLatin1(GetParam());
    WindowRig rig;
    rig.settings.m_portNumber = 0;
    for (RowStyle& style : rig.settings.m_rows) style.font.lfFaceName = face.toStdString();
    CKoralDlg& window = rig.Start();
    ASSERT_EQ(window.size(), QSize(600, 400)) << "the default window";
    window.Panel().m_asterAbsent = 0;
    window.Panel().m_noBarometer = 0;
    window.Display().UpdateDisplay(true);
    rig.timers.Advance(12000);
    window.Display().UpdateDisplay(true);

    struct Case {
        Quantity quantity;
        UnitKind unit;
        bool fine;
        std::optional<double> value;
        const char* text;
    };
    const Case cases[] = {
        {Quantity::Temp1, UNIT_CELSIUS, true, -40.0, "-40.00 °C"},
        {Quantity::Temp1, UNIT_CELSIUS, false, std::nullopt, "???"},
        {Quantity::Humidity, UNIT_PERCENT, false, 100.0, "100.0 %"},
        {Quantity::Pressure, UNIT_HPA, false, 1013.2, "1013.2 hPa"},
        {Quantity::DewPoint, UNIT_CELSIUS, false, -40.0, "-40.0 °C"},
        {Quantity::Vapour, UNIT_PPM, false, 11250.0, "11250 ppm"},
        {Quantity::Vapour, UNIT_PPM, false, 99999.0, "99999 ppm"},
    };
    for (const Case& c : cases) {
        CColorStatic* widget = window.RowWidget(c.quantity);
        ASSERT_TRUE(widget->isVisible()) << c.text;
        EXPECT_EQ(QFontInfo(widget->ValueFont()).family(), face) << "the face is installed";
        CValueRow& row = rig.Row(c.quantity);
        row.SetBlink(false);
        row.SetUnit(c.unit);
        row.SetFine(c.fine);
        if (c.value) {
            row.SetValue(*c.value);
        } else {
            row.SetNoValue();
        }
        widget->Refresh();
        ASSERT_EQ(widget->ValueAreaText(), QString::fromUtf8(c.text));

        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = widget->ValueArea();
        const QRect ink = InkBounds(image, area, Rgb(row.m_backColor));
        ASSERT_FALSE(ink.isEmpty()) << c.text << " is painted";
        EXPECT_TRUE(area.adjusted(1, 1, -1, -1).contains(ink))
            << c.text << " in " << face.toStdString() << ": ink " << ink.left() << "," << ink.top() << " "
            << ink.width() << "x" << ink.height() << " touches the edge of the value area " << area.width() << "x"
            << area.height();
        const int fitted = widget->FittedValueFont(widget->ValueAreaText(), area.size()).pixelSize();
        EXPECT_TRUE(fitted == widget->ValueFont().pixelSize() || ink.width() >= area.width() * 8 / 10)
            << c.text << " is shrunk only as far as it must be";
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, ValuesNeverCut, testing::Values("DejaVu Sans", "Liberation Sans"));

}  // namespace
}  // namespace koral::test
