// The colours the program draws by default read well: every text colour on
// its background reaches a contrast of 4.5:1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Contrast.h"
#include "display/Quantity.h"
#include "display/ValueRow.h"
#include "settings/PrintHeader.h"

namespace koral {
namespace {

ColorRef FromRgb(CRgb c) { return MakeRgb(c.red, c.green, c.blue); }

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);

TEST(ContrastRatio, KnownPairs) {
    struct Case {
        ColorRef a, b;
        double ratio;
    };
    const Case cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kBlack, 21.0},  // either way round
        {kWhite, kWhite, 1.0},
        {MakeRgb(119, 119, 119), kWhite, 4.48},  // the grey just short of 4.5:1
        {MakeRgb(0, 0, 255), kWhite, 8.59},
        {MakeRgb(255, 0, 0), kWhite, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
}

// Each pair as the window draws it: a row's value in its text colour on its
// background, and its caption in the background colour on a band of the text
// colour (the same pair the other way round); the print header's styles on
// the editor's white paper and on a light button face.
TEST(DefaultColours, EveryTextReachesFourAndAHalfToOne) {
    struct Pair {
        std::string what;
        ColorRef text, background;
    };
    std::vector<Pair> pairs;
    for (const QuantityInfo& q : kQuantityInfo) {
        const std::string row = "row " + std::string(q.configName);
        pairs.push_back({row + " value", q.defaultText, q.defaultBackground});
        pairs.push_back({row + " caption", q.defaultBackground, q.defaultText});
    }
    const CValueRow fresh;
    pairs.push_back({"a row before its configuration", fresh.m_textColor, fresh.m_backColor});
    constexpr ColorRef kButtonFace = MakeRgb(239, 239, 239);
    for (PrintStyle style : kAllPrintStyles) {
        const std::string name = "print style " + std::to_string(static_cast<int>(style));
        pairs.push_back({name + " on paper", FromRgb(StyleColour(style)), kWhite});
        pairs.push_back({name + " on a button", FromRgb(StyleColour(style)), kButtonFace});
    }
    for (const Pair& p : pairs) {
        EXPECT_GE(ContrastRatio(p.text, p.background), kMinimumTextContrast)
            << p.what << ": " << ContrastRatio(p.text, p.background) << ":1";
    }
}

}  // namespace
}  // namespace koral
