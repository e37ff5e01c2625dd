// The print header: bytes read from the panel as styled text, and back.
#include <gtest/gtest.h>

#include <string>

#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "resources/StringTable.h"
#include "settings/PanelDialogs.h"
#include "settings/PrintHeader.h"

namespace koral {
namespace {

using S = PrintStyle;

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(PrintHeader, BytesToStyledText) {
    struct Case {
        std::string bytes;
        StyledText runs;
    };
    const Case cases[] = {
        {"", {}},
        {Bytes({1, 'A', 3, 'B'}), {{S::Wide, "A"}, {S::Normal, "B"}}},
        {"AB", {{S::Normal, "AB"}}},  // the style starts normal
        {Bytes({3, 'a', 16, 'b'}), {{S::Normal, "a\nb"}}},
        {Bytes({2, 'x', 2, 'y', 1, 3, 'z'}), {{S::Condensed, "xy"}, {S::Normal, "z"}}},
        {Bytes({3, 0x86, 0x9C}), {{S::Normal, "ąŁ"}}},
        {Bytes({'a', 0, 'b'}), {{S::Normal, "a"}}},             // a 0 byte ends the header
        {Bytes({1, 0xB9, 0x07}), {{S::Wide, "\uE0B9\uE007"}}},  // bytes without a character are kept
    };
    for (const Case& c : cases) EXPECT_EQ(HeaderRunsOf(c.bytes), c.runs);
}

TEST(PrintHeader, StyledTextToBytes) {
    struct Case {
        StyledText runs;
        std::string bytes;
    };
    const Case cases[] = {
        {{}, ""},
        {{{S::Normal, "Firma\r\nKoral"}}, Bytes({3, 'F', 'i', 'r', 'm', 'a', 16, 'K', 'o', 'r', 'a', 'l'})},
        {{{S::Wide, "AB"}, {S::Normal, "C"}}, Bytes({1, 'A', 'B', 3, 'C'})},
        {{{S::Wide, "A"}, {S::Wide, "B"}, {S::Condensed, ""}, {S::Wide, "C"}}, Bytes({1, 'A', 'B', 'C'})},
        {{{S::Normal, "ą"}}, Bytes({3, 0x86})},
        {{{S::Condensed, "\uE0B9"}}, Bytes({2, 0xB9})},
        {{{S::Normal, "\r"}, {S::Wide, "W"}}, Bytes({1, 'W'})},  // a carriage return is no character taken
    };
    for (const Case& c : cases) {
        const CChecked<std::string> bytes = HeaderBytesOf(c.runs);
        ASSERT_TRUE(bytes.Ok());
        EXPECT_EQ(bytes.Value(), c.bytes);
        EXPECT_EQ(HeaderByteCount(c.runs), static_cast<int>(c.bytes.size()));
    }
}

TEST(PrintHeader, EveryPolishLetterReadsAndWritesAsItsMazoviaByte) {
    const std::string letters = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    const CChecked<std::string> bytes = HeaderBytesOf({{S::Normal, letters}});
    ASSERT_TRUE(bytes.Ok());
    EXPECT_EQ(bytes.Value(), Bytes({3, 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7, 0x8F, 0x95, 0x90, 0x9C,
                                    0xA5, 0xA3, 0x98, 0xA0, 0xA1}));
    EXPECT_EQ(HeaderRunsOf(bytes.Value()), (StyledText{{S::Normal, letters}}));
}

TEST(PrintHeader, EveryByteStringSurvivesARoundTrip) {
    // Any header the panel holds (no 0 inside) comes back byte for byte when
    // it starts with a style byte and has no redundant ones.
    for (int b = 4; b < 256; ++b) {
        if (b == 16) continue;
        const std::string bytes = Bytes({3, b, 1, b, 16, 2, b});
        const CChecked<std::string> back = HeaderBytesOf(HeaderRunsOf(bytes));
        ASSERT_TRUE(back.Ok()) << b;
        ASSERT_EQ(back.Value(), bytes) << b;
    }
}

TEST(PrintHeader, RefusesWhatThePrinterCannotHold) {
    const CChecked<std::string> foreign = HeaderBytesOf({{S::Normal, "café"}});
    ASSERT_FALSE(foreign.Ok());
    EXPECT_EQ(foreign.Error().stringId, IDS_CHARACTER_NOT_IN_CODE_PAGE);
    EXPECT_EQ(foreign.Error().textArgument, "é");
    EXPECT_EQ(foreign.Error().controlId, kPrintHeaderEditId);
    EXPECT_FALSE(HeaderBytesOf({{S::Normal, "\uE001"}}).Ok());  // a style byte cannot hide in the text
    EXPECT_FALSE(HeaderBytesOf({{S::Normal, "a\tb"}}).Ok());
    EXPECT_EQ(HeaderByteCount({{S::Normal, "café"}}), 5);  // the live count still counts it

    const StyledText full{{S::Normal, std::string(47, 'x')}};  // 1 style byte + 47
    EXPECT_EQ(HeaderByteCount(full), 48);
    EXPECT_TRUE(HeaderBytesOf(full).Ok());
    const StyledText over{{S::Normal, std::string(46, 'x')}, {S::Wide, "y"}};  // 1 + 46 + 1 + 1
    EXPECT_EQ(HeaderByteCount(over), 49);
    const CChecked<std::string> tooLong = HeaderBytesOf(over);
    ASSERT_FALSE(tooLong.Ok());
    EXPECT_EQ(tooLong.Error().stringId, IDS_HEADER_TOO_LONG);
}

TEST(PrintHeader, AnUnchangedSaveWritesTheBytesRead) {
    const std::string cases[] = {
        "AB",                             // no style byte in front
        Bytes({3, 3, 'A', 1}),            // redundant and trailing style bytes
        Bytes({1, 2, 3}),                 // style bytes only
        Bytes({2, 'x', 0x07, 0xFF, 16}),  // bytes the editor cannot show
        std::string(48, 'z'),
    };
    for (const std::string& read : cases) {
        const CChecked<std::string> saved = HeaderBytesForSave(HeaderRunsOf(read), read);
        ASSERT_TRUE(saved.Ok());
        EXPECT_EQ(saved.Value(), read);
    }
    // An edit writes the edited text; kept bytes stay as they were.
    StyledText edited = HeaderRunsOf(Bytes({2, 'x', 0x07}));
    edited.push_back({S::Normal, "y"});
    EXPECT_EQ(HeaderBytesForSave(edited, Bytes({2, 'x', 0x07})).Value(), Bytes({2, 'x', 0x07, 3, 'y'}));
    // The editor may split runs or add carriage returns: still unchanged.
    EXPECT_EQ(HeaderBytesForSave({{S::Normal, "A"}, {S::Normal, "\rB"}}, "AB").Value(), "AB");
}

TEST(PrintHeader, PrintDialogFromThePanelAndBack) {
    CKoralDecoder panel;
    panel.m_firmwareVersion = 206;
    panel.m_printOptions = 0x30;
    panel.m_printHeader = Bytes({1, 'A', 3, 'B'});
    const CPrintControls controls = PrintControlsFromPanel(panel);
    EXPECT_TRUE(controls.headerEnabled);
    EXPECT_EQ(controls.options.recording, PrintRecording::Memory);
    EXPECT_EQ(StyleColour(controls.header[0].style), (CRgb{110, 108, 0}));  // olive
    EXPECT_EQ(StyleColour(controls.header[1].style), (CRgb{0, 0, 0}));

    const CChecked<CPrintResult> result =
        PrintResultFromControls(controls.options, controls.header, controls.headerRead);
    ASSERT_TRUE(result.Ok());
    COutgoingValues out;
    ApplyPrintResult(result.Value(), out);
    EXPECT_EQ(out.m_outPrintOptions, 0x10);
    EXPECT_EQ(out.m_outPrintHeader, panel.m_printHeader);

    CSequenceCounters counters;
    EXPECT_EQ(BuildRequestFrame(REQ_PRINT_HEADER_WRITE, out, counters).substr(0, 14), "02470000014103");
    panel.m_firmwareVersion = 205;
    EXPECT_FALSE(PrintControlsFromPanel(panel).headerEnabled);
}

}  // namespace
}  // namespace koral
