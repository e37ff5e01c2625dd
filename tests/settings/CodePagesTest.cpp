// Windows-1250 and Mazovia, with their inverses.
#include <gtest/gtest.h>

#include <string>

#include "settings/CodePages.h"

namespace koral {
namespace {

std::string Utf8Of(char32_t c) {
    std::string text;
    AppendUtf8(c, text);
    return text;
}

TEST(CodePages, TheEighteenPolishLettersBothWays) {
    struct Case {
        char32_t letter;
        unsigned char windows1250;
        unsigned char mazovia;
    };
    const Case cases[] = {
        {U'ą', 0xB9, 0x86}, {U'ć', 0xE6, 0x8D}, {U'ę', 0xEA, 0x91}, {U'ł', 0xB3, 0x92}, {U'ń', 0xF1, 0xA4},
        {U'ó', 0xF3, 0xA2}, {U'ś', 0x9C, 0x9E}, {U'ź', 0x9F, 0xA6}, {U'ż', 0xBF, 0xA7}, {U'Ą', 0xA5, 0x8F},
        {U'Ć', 0xC6, 0x95}, {U'Ę', 0xCA, 0x90}, {U'Ł', 0xA3, 0x9C}, {U'Ń', 0xD1, 0xA5}, {U'Ó', 0xD3, 0xA3},
        {U'Ś', 0x8C, 0x98}, {U'Ź', 0x8F, 0xA0}, {U'Ż', 0xAF, 0xA1},
    };
    for (const Case& c : cases) {
        const std::string utf8 = Utf8Of(c.letter);
        SCOPED_TRACE(utf8);
        const CPanelBytes encoded = Utf8ToWindows1250(utf8);
        ASSERT_TRUE(encoded.ok);
        EXPECT_EQ(encoded.bytes, std::string(1, static_cast<char>(c.windows1250)));
        EXPECT_EQ(Windows1250ToUtf8(encoded.bytes), utf8);
        EXPECT_EQ(MazoviaByte(c.letter), c.mazovia);
        EXPECT_EQ(MazoviaCharacter(c.mazovia), c.letter);
    }
}

TEST(CodePages, EveryWindows1250ByteRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const CPanelBytes back = Utf8ToWindows1250(Windows1250ToUtf8(byte));
        ASSERT_TRUE(back.ok) << b;
        EXPECT_EQ(back.bytes, byte) << b;
    }
    EXPECT_EQ(Windows1250ToUtf8("\x80\x8A\xFF"), "€Š˙");
}

TEST(CodePages, AZeroByteFromThePanelEndsTheText) {
    EXPECT_EQ(Windows1250ToUtf8(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(Windows1250ToUtf8(std::string("\0x", 2)), "");
}

TEST(CodePages, CharactersOutsideTheCodePageAreRefused) {
    struct Case {
        const char* text;
        const char* refused;
    };
    const Case cases[] = {
        {"ab☃c", "☃"},   // a snowman
        {"Ωmega", "Ω"},  // Greek
        {"x😀", "😀"},     // outside the basic plane
        {"a\xC3", ""},   // broken UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CPanelBytes encoded = Utf8ToWindows1250(c.text);
        EXPECT_FALSE(encoded.ok);
        EXPECT_EQ(encoded.refusedChar, c.refused);
        EXPECT_TRUE(encoded.bytes.empty());
    }
    EXPECT_TRUE(Utf8ToWindows1250("apn€").ok);
    // The character 0 would end the text on the panel.
    EXPECT_FALSE(Utf8ToWindows1250(std::string("a\0b", 3)).ok);
}

TEST(CodePages, MazoviaHoldsPrintableAsciiAndThePolishLettersOnly) {
    EXPECT_EQ(MazoviaByte(U'A'), 'A');
    EXPECT_EQ(MazoviaByte(U' '), ' ');
    EXPECT_EQ(MazoviaByte(U'~'), '~');
    EXPECT_EQ(MazoviaByte(U'é'), std::nullopt);
    EXPECT_EQ(MazoviaByte(U'\t'), std::nullopt);
    EXPECT_EQ(MazoviaCharacter(0x7F), std::nullopt);
    EXPECT_EQ(MazoviaCharacter(0xB9), std::nullopt);  // the Windows-1250 ą is no Mazovia letter
    int letters = 0;
    for (int b = 0x80; b < 0x100; ++b) letters += MazoviaCharacter(static_cast<unsigned char>(b)).has_value();
    EXPECT_EQ(letters, 18);
}

TEST(CodePages, Utf8Decoding) {
    EXPECT_EQ(DecodeUtf8("ząb"), std::u32string(U"ząb"));
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), std::nullopt);      // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::nullopt);  // a surrogate
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), std::nullopt);      // cut short
}

}  // namespace
}  // namespace koral
