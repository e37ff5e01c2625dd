// "Kolory" and "Czcionki": a choice goes to its row at once; the main window
// gives every colour or font back when the dialog is cancelled; a cancelled
// chooser changes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "GuiHarness.h"
#include "display/ui/ColorDlg.h"
#include "display/ui/FontDlg.h"
#include "resources/MenuTable.h"

namespace koral::test {
namespace {

using Q = Quantity;

// Colours compared without their alpha channel.
QRgb Rgb(ColorRef c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)) & 0xFFFFFF; }

// The colour of a row's value area as painted (bottom right corner).
QRgb PaintedBackground(CColorStatic& widget) {
    const QImage image = widget.grab().toImage();
    return image.pixel(image.width() - 2, image.height() - 2) & 0xFFFFFF;
}

class StyleDialogs : public testing::Test {
protected:
    void SetUp() override {
        rig.settings.m_portNumber = 0;
        rig.Start();
        for (Q q : kAllQuantities) rows[static_cast<std::size_t>(IndexOf(q))] = rig.window->RowWidget(q);
    }

    struct Colours {
        std::array<ColorRef, kQuantityCount> back{}, text{};
        friend bool operator==(const Colours&, const Colours&) = default;
    };
    Colours CurrentColours() {
        Colours c;
        for (Q q : kAllQuantities) {
            c.back[static_cast<std::size_t>(IndexOf(q))] = rig.Row(q).m_backColor;
            c.text[static_cast<std::size_t>(IndexOf(q))] = rig.Row(q).m_textColor;
        }
        return c;
    }
    std::array<LogFont, kQuantityCount> CurrentFonts() {
        std::array<LogFont, kQuantityCount> fonts;
        for (Q q : kAllQuantities) fonts[static_cast<std::size_t>(IndexOf(q))] = rig.Row(q).ValueFont();
        return fonts;
    }

    WindowRig rig;
    std::array<CColorStatic*, kQuantityCount> rows{};
};

// ---- the colours dialog with a scripted colour chooser ----

TEST_F(StyleDialogs, SwatchesStartWithTheRowsColours) {
    CColorDlg dialog(rows, rig.window.get(), [](QWidget*, ColorRef) { return std::nullopt; });
    for (Q q : kAllQuantities) {
        ASSERT_NE(dialog.Swatch(q, false), nullptr);
        EXPECT_EQ(dialog.Swatch(q, false)->m_color, rig.Row(q).m_backColor) << IndexOf(q);
        EXPECT_EQ(dialog.Swatch(q, true)->m_color, rig.Row(q).m_textColor) << IndexOf(q);
    }
    // The swatch ids of the dialog: backgrounds 1040.., texts 1046.., in the
    // order temperature 1, temperature 2, humidity, dew point, pressure, vapour.
    EXPECT_EQ(dialog.Swatch(Q::DewPoint, false)->objectName(), "1043");
    EXPECT_EQ(dialog.Swatch(Q::Pressure, true)->objectName(), "1050");
}

TEST_F(StyleDialogs, AChosenColourGoesToTheRowAtOnce) {
    std::vector<ColorRef> offered;
    const ColorRef red = MakeRgb(220, 20, 20);
    CColorDlg dialog(rows, rig.window.get(), [&](QWidget*, ColorRef initial) -> std::optional<ColorRef> {
        offered.push_back(initial);
        return red;
    });
    dialog.show();
    const ColorRef before = rig.Row(Q::Pressure).m_backColor;
    QTest::mouseClick(dialog.Swatch(Q::Pressure, false), Qt::LeftButton);

    EXPECT_EQ(offered, std::vector<ColorRef>{before}) << "the chooser starts at the row's colour";
    EXPECT_EQ(rig.Row(Q::Pressure).m_backColor, red);
    EXPECT_EQ(dialog.Swatch(Q::Pressure, false)->m_color, red);
    EXPECT_EQ(PaintedBackground(*rows[static_cast<std::size_t>(IndexOf(Q::Pressure))]), Rgb(red));
    EXPECT_EQ(dialog.Swatch(Q::Pressure, false)->grab().toImage().pixel(2, 2) & 0xFFFFFF, Rgb(red));

    QTest::mouseClick(dialog.Swatch(Q::Vapour, true), Qt::LeftButton);
    EXPECT_EQ(rig.Row(Q::Vapour).m_textColor, red);
    EXPECT_EQ(rig.Row(Q::Vapour).m_backColor, InfoOf(Q::Vapour).defaultBackground) << "only the clicked colour";
}

TEST_F(StyleDialogs, ACancelledColourChooserLeavesTheRowAsItWas) {
    const Colours before = CurrentColours();
    const QRgb painted = PaintedBackground(*rows[0]);
    CColorDlg dialog(rows, rig.window.get(), [](QWidget*, ColorRef) { return std::nullopt; });
    dialog.show();
    for (Q q : kAllQuantities) {
        dialog.OnSwatchClicked(q, false);
        dialog.OnSwatchClicked(q, true);
    }
    EXPECT_EQ(CurrentColours(), before);
    EXPECT_EQ(PaintedBackground(*rows[0]), painted);
    for (Q q : kAllQuantities) EXPECT_EQ(dialog.Swatch(q, false)->m_color, rig.Row(q).m_backColor);
}

// ---- the colours command, with the program's own colour chooser ----

// Inside the open colours dialog: picks `colour` for a swatch through the
// standard colour chooser.
void PickColour(CColorDlg& dialog, Q q, bool text, QColor colour) {
    WhenModal<QColorDialog>([colour](QColorDialog& chooser) {
        chooser.setCurrentColor(colour);
        chooser.accept();
    });
    dialog.OnSwatchClicked(q, text);
}

TEST_F(StyleDialogs, CancellingTheColoursDialogRestoresAllTwelveColours) {
    const Colours before = CurrentColours();
    WhenModal<CColorDlg>([](CColorDlg& dialog) {
        PickColour(dialog, Q::Temp1, false, QColor(255, 0, 0));
        PickColour(dialog, Q::Temp2, true, QColor(0, 255, 0));
        PickColour(dialog, Q::Vapour, false, QColor(0, 0, 255));
        EXPECT_EQ(dialog.Swatch(Q::Temp1, false)->m_color, MakeRgb(255, 0, 0));
        dialog.reject();
    });
    rig.window->OnCommand(ID_COLOURS);
    EXPECT_EQ(CurrentColours(), before);
    EXPECT_EQ(PaintedBackground(*rows[0]), Rgb(before.back[0])) << "the rows are repainted";
}

TEST_F(StyleDialogs, OkKeepsTheChosenColoursAndTheyAreSavedAtExit) {
    WhenModal<CColorDlg>([this](CColorDlg& dialog) {
        PickColour(dialog, Q::Humidity, true, QColor(12, 34, 56));
        // Already on the row while the dialog is open.
        EXPECT_EQ(rig.Row(Q::Humidity).m_textColor, MakeRgb(12, 34, 56));
        dialog.accept();
    });
    rig.window->OnCommand(ID_COLOURS);
    EXPECT_EQ(rig.Row(Q::Humidity).m_textColor, MakeRgb(12, 34, 56));
    rig.window->Finish();
    EXPECT_EQ(rig.settings.m_rows[static_cast<std::size_t>(IndexOf(Q::Humidity))].text, MakeRgb(12, 34, 56));
}

TEST_F(StyleDialogs, TheProgramsColourChooserCancelledChangesNothing) {
    const Colours before = CurrentColours();
    WhenModal<CColorDlg>([](CColorDlg& dialog) {
        WhenModal<QColorDialog>([](QColorDialog& chooser) {
            chooser.setCurrentColor(QColor(1, 2, 3));
            chooser.reject();
        });
        dialog.OnSwatchClicked(Q::Temp1, false);
        dialog.accept();
    });
    rig.window->OnCommand(ID_COLOURS);
    EXPECT_EQ(CurrentColours(), before);
}

// ---- the fonts dialog ----

LogFont Big() {
    LogFont f;
    f.lfFaceName = "DejaVu Serif";
    f.lfHeight = 90;
    f.lfWeight = 700;
    f.lfItalic = 1;
    return f;
}

TEST_F(StyleDialogs, AChosenFontGoesToTheRowAndItsPreviewAtOnce) {
    std::vector<LogFont> offered;
    CFontDlg dialog(rows, rig.window.get(), [&](QWidget*, const LogFont& initial) -> std::optional<LogFont> {
        offered.push_back(initial);
        return Big();
    });
    dialog.show();
    for (Q q : kAllQuantities) {
        EXPECT_EQ(dialog.Preview(q)->text(), "0123456789.");
        EXPECT_EQ(dialog.Preview(q)->font(), CFontDlg::PreviewFont(rig.Row(q).ValueFont())) << IndexOf(q);
    }
    EXPECT_EQ(dialog.Preview(Q::Vapour)->objectName(), "1040");

    CColorStatic& row = *rows[static_cast<std::size_t>(IndexOf(Q::Temp2))];
    const QImage before = row.grab().toImage();
    const LogFont old = rig.Row(Q::Temp2).ValueFont();
    QTest::mouseClick(dialog.Preview(Q::Temp2), Qt::LeftButton);

    EXPECT_EQ(offered, std::vector<LogFont>{old}) << "the chooser starts at the row's font";
    EXPECT_EQ(rig.Row(Q::Temp2).ValueFont(), Big());
    EXPECT_EQ(dialog.Preview(Q::Temp2)->font().family(), "DejaVu Serif");
    EXPECT_LT(dialog.Preview(Q::Temp2)->font().pixelSize(), 90) << "previews have a bounded height";
    EXPECT_TRUE(dialog.Preview(Q::Temp2)->font().italic());
    EXPECT_NE(row.grab().toImage(), before) << "the row is repainted in the new font";
    EXPECT_EQ(rig.Row(Q::Temp1).ValueFont(), old) << "only the clicked row";
}

TEST_F(StyleDialogs, ACancelledFontChooserLeavesTheRowAsItWas) {
    const auto before = CurrentFonts();
    CFontDlg dialog(rows, rig.window.get(), [](QWidget*, const LogFont&) { return std::nullopt; });
    dialog.show();
    for (Q q : kAllQuantities) dialog.OnPreviewClicked(q);
    EXPECT_EQ(CurrentFonts(), before);
    EXPECT_EQ(dialog.Preview(Q::Temp1)->font(), CFontDlg::PreviewFont(before[0]));
}

TEST_F(StyleDialogs, CancellingTheFontsDialogRestoresEveryFont) {
    const auto before = CurrentFonts();
    const QImage painted = rows[0]->grab().toImage();
    WhenModal<CFontDlg>([](CFontDlg& dialog) {
        for (Q q : {Q::Temp1, Q::Pressure}) {
            WhenModal<QFontDialog>([](QFontDialog& chooser) {
                QFont font(QStringLiteral("DejaVu Sans Mono"));
                font.setPixelSize(30);
                chooser.setCurrentFont(font);
                chooser.accept();
            });
            dialog.OnPreviewClicked(q);
        }
        dialog.reject();
    });
    rig.window->OnCommand(ID_FONTS);
    EXPECT_EQ(CurrentFonts(), before);
    EXPECT_EQ(rows[0]->grab().toImage(), painted) << "the row is painted in its old font again";
}

TEST_F(StyleDialogs, TheProgramsFontChooserGivesTheFontItShows) {
    WhenModal<CFontDlg>([](CFontDlg& dialog) {
        WhenModal<QFontDialog>([](QFontDialog& chooser) {
            QFont font(QStringLiteral("DejaVu Sans Mono"));
            font.setPointSize(36);
            font.setBold(true);
            chooser.setCurrentFont(font);
            chooser.accept();
        });
        dialog.OnPreviewClicked(Q::Pressure);
        dialog.accept();
    });
    rig.window->OnCommand(ID_FONTS);
    const LogFont chosen = rig.Row(Q::Pressure).ValueFont();
    EXPECT_EQ(chosen.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(chosen.lfHeight, -48) << "36 points are an em of 48 pixels";
    EXPECT_EQ(chosen.lfWeight, 700);
    EXPECT_EQ(chosen.lfItalic, 0);
    EXPECT_EQ(chosen.lfCharSet, kCentralEuropeanCharSet);
    rig.window->Finish();
    EXPECT_EQ(rig.settings.m_rows[static_cast<std::size_t>(IndexOf(Q::Pressure))].font, chosen);
}

TEST_F(StyleDialogs, TheProgramsFontChooserAcceptedUnchangedKeepsTheFont) {
    const auto before = CurrentFonts();
    WhenModal<CFontDlg>([](CFontDlg& dialog) {
        WhenModal<QFontDialog>([](QFontDialog& chooser) { chooser.accept(); });
        dialog.OnPreviewClicked(Q::Temp1);
        dialog.accept();
    });
    rig.window->OnCommand(ID_FONTS);
    ASSERT_EQ(before[0].lfFaceName, "Arial");
    EXPECT_EQ(rig.Row(Q::Temp1).ValueFont(), before[0]) << "the face name too, not the face it resolves to";
}

TEST_F(StyleDialogs, TheProgramsFontChooserOffersNoEffectsTheRowCannotShow) {
    bool sawEffects = true;
    WhenModal<CFontDlg>([&sawEffects](CFontDlg& dialog) {
        WhenModal<QFontDialog>([&sawEffects](QFontDialog& chooser) {
            sawEffects = false;
            for (QCheckBox* effect : chooser.findChildren<QCheckBox*>()) sawEffects |= effect->isVisible();
            chooser.reject();
        });
        dialog.OnPreviewClicked(Q::Temp1);
        dialog.accept();
    });
    rig.window->OnCommand(ID_FONTS);
    EXPECT_FALSE(sawEffects) << "no underline or strike-out";
}

TEST_F(StyleDialogs, TheFontsDialogStaysSmallWhateverTheRowFonts) {
    for (int height : {60, 200, -300}) {
        for (Q q : kAllQuantities) {
            LogFont font = rig.Row(q).ValueFont();
            font.lfHeight = height;
            rig.Row(q).SetValueFont(font);
        }
        CFontDlg dialog(rows, rig.window.get());
        EXPECT_LE(dialog.sizeHint().width(), 420) << height;
        EXPECT_LE(dialog.sizeHint().height(), 420) << height;
    }
}

}  // namespace
}  // namespace koral::test
