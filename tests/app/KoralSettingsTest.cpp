// Every configured value: defaults, the order of a new file, reading back,
// and the window rectangle brought back onto the screen.
#include <gtest/gtest.h>

#include "app/KoralSettings.h"
#include "app/RecordingConfiguration.h"
#include "common/TempFolder.h"

namespace koral {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Screen size against which StoreSettings and BringOntoScreen correct the window rectangle.
constexpr Size kScreen{1920, 1080};

// A first run: every default, sections TEMP1..WB, GENERAL, LOG, keys in the
// order of writing (LANGUAGE between MEMORY_DP and SHOW_ADV).
constexpr std::string_view kFirstRunFile =
    "[TEMP1]\r\nBACKGROUND_TEMP1=16770250\r\nTEXT_TEMP1=8404992\r\nFONT_HEIGHT_TEMP1=60\r\n"
    "FONT_NAME_TEMP1=Arial\r\nFONT_ITALIC_TEMP1=0\r\nFONT_WEIGHT_TEMP1=0\r\n"
    "[TEMP2]\r\nBACKGROUND_TEMP2=16767672\r\nTEXT_TEMP2=6566400\r\nFONT_HEIGHT_TEMP2=60\r\n"
    "FONT_NAME_TEMP2=Arial\r\nFONT_ITALIC_TEMP2=0\r\nFONT_WEIGHT_TEMP2=0\r\n"
    "[RH]\r\nBACKGROUND_RH=16767672\r\nTEXT_RH=6566400\r\nFONT_HEIGHT_RH=60\r\n"
    "FONT_NAME_RH=Arial\r\nFONT_ITALIC_RH=0\r\nFONT_WEIGHT_RH=0\r\n"
    "[PRESSURE]\r\nBACKGROUND_PRESSURE=16765092\r\nTEXT_PRESSURE=4727808\r\nFONT_HEIGHT_PRESSURE=60\r\n"
    "FONT_NAME_PRESSURE=Arial\r\nFONT_ITALIC_PRESSURE=0\r\nFONT_WEIGHT_PRESSURE=0\r\n"
    "[DP]\r\nBACKGROUND_DP=13684900\r\nTEXT_DP=3158040\r\nFONT_HEIGHT_DP=60\r\n"
    "FONT_NAME_DP=Arial\r\nFONT_ITALIC_DP=0\r\nFONT_WEIGHT_DP=0\r\n"
    "[WB]\r\nBACKGROUND_WB=15000776\r\nTEXT_WB=3947550\r\nFONT_HEIGHT_WB=60\r\n"
    "FONT_NAME_WB=Arial\r\nFONT_ITALIC_WB=0\r\nFONT_WEIGHT_WB=0\r\n"
    "[GENERAL]\r\nPORT_TYPE=0\r\nPORT_NR=0\r\nPORT_SN=\r\nWINDOW_TOP=100\r\nWINDOW_BOTTOM=500\r\n"
    "WINDOW_LEFT=100\r\nWINDOW_RIGHT=700\r\nTOPMOST=0\r\nMEMORY_PPM=1\r\nMEMORY_DP=1\r\n"
    "LANGUAGE=pl\r\nSHOW_ADV=1\r\n"
    "[LOG]\r\nFILE_NAME=\r\nFILE_NAME_BIN=\r\nFILE_LOG=0\r\nFILE_LOG_BIN=0\r\nFILE_SEP_FORMAT=0\r\n"
    "FILE_INTERVAL=60\r\nFILE_TEMP1=1\r\nFILE_TEMP2=1\r\nFILE_RH=1\r\nFILE_PRESSURE=1\r\nFILE_DP=1\r\n"
    "FILE_WB=1\r\nFILE_CHECK_COMMENT=0\r\nFILE_CHECK_COMMENT_SN=0\r\n";

TEST(KoralSettings, FirstRunWritesEightSectionsWithEveryKeyInOrder) {
    TempFolder folder;
    const std::string path = folder.File("koralcfg.ini");
    {
        CIniEx ini;
        ASSERT_TRUE(ini.Open(path, true, true, true));
        KoralSettings settings;
        // Loading from an empty file leaves every field at its default, including an empty
        // language. The file is written when the inner scope ends, after StoreSettings, and is
        // then compared with kFirstRunFile.
        LoadSettings(ini, settings);
        EXPECT_EQ(settings, KoralSettings{});
        EXPECT_EQ(settings.m_language, "");
        settings.m_language = "pl";  // the language dialog's answer
        StoreSettings(ini, settings, kScreen);
    }
    EXPECT_EQ(ReadFile(path), kFirstRunFile);
}

TEST(KoralSettings, DefaultsAreThoseOfTheRows) {
    const KoralSettings s;
    // m_rows is indexed by IndexOf of a Quantity, cast to size_t.
    const auto& t1 = s.m_rows[static_cast<std::size_t>(IndexOf(Quantity::Temp1))];
    EXPECT_EQ(t1.background, MakeRgb(202, 228, 255));
    // MakeRgb of those three parts must equal the number stored for BACKGROUND_TEMP1 in the
    // first-run file.
    EXPECT_EQ(t1.background, 16770250u);
    EXPECT_EQ(t1.text, MakeRgb(0, 64, 128));
    EXPECT_EQ(t1.font.lfFaceName, "Arial");
    EXPECT_EQ(t1.font.lfHeight, 60);
    EXPECT_EQ(t1.font.lfCharSet, 238);
    EXPECT_EQ(s.m_rows[static_cast<std::size_t>(IndexOf(Quantity::Vapour))].background, 15000776u);
    EXPECT_EQ(s.m_windowRect, (Rect{100, 100, 700, 500}));
    EXPECT_EQ(s.m_interval, 60);
    EXPECT_EQ(s.m_showPromotion, 1);
}

TEST(KoralSettings, EveryValueSurvivesAStoreAndALoad) {
    KoralSettings changed;
    changed.m_language = "en";
    changed.m_portKind = 1;
    changed.m_portNumber = 7;
    changed.m_portSerial = "KP1234";
    changed.m_windowRect = {10, 20, 810, 620};
    changed.m_topMost = true;
    changed.m_memoryVapour = 0;
    changed.m_memoryDewPoint = 0;
    changed.m_showPromotion = 0;
    // Each row gets colours and font sizes built from its index, so rows swapped on store or load
    // would show up as a mismatch.
    for (std::size_t i = 0; i < changed.m_rows.size(); ++i) {
        auto& row = changed.m_rows[i];
        row.background = MakeRgb(1, 2, static_cast<int>(i));
        row.text = MakeRgb(static_cast<int>(i), 9, 9);
        row.font.lfHeight = -30 - static_cast<int>(i);
        row.font.lfFaceName = "DejaVu Sans Mono";
        row.font.lfItalic = 1;
        row.font.lfWeight = 700;
    }
    changed.m_textFileName = "/home/ala/pomiary.csv";
    changed.m_binaryFileName = "/home/ala/pomiary.trd";
    changed.m_logText = 1;
    changed.m_logBinary = 1;
    changed.m_separator = 2;
    changed.m_interval = 3725;
    changed.m_colTemp1 = 0;
    changed.m_colTemp2 = 0;
    changed.m_colRh = 0;
    changed.m_colPressure = 1;
    changed.m_colDp = 0;
    changed.m_colWb = 0;
    changed.m_addComment = 1;
    changed.m_addSerial = 1;

    CIniEx ini;
    ini.ReadText("", true);
    StoreSettings(ini, changed, kScreen);
    CIniEx reread;
    // Going through ToText and ReadText is the same path as saving a file and opening it again.
    reread.ReadText(ini.ToText(), true);
    KoralSettings loaded;
    LoadSettings(reread, loaded);
    EXPECT_EQ(loaded, changed);
}

TEST(KoralSettings, ExistingFileKeepsItsOrderAndGetsMissingKeysAppended) {
    CIniEx ini;
    ini.ReadText("[GENERAL]\r\nLANGUAGE=en\r\nPORT_NR=4\r\n", true);
    KoralSettings s;
    LoadSettings(ini, s);
    EXPECT_EQ(s.m_language, "en");
    EXPECT_EQ(s.m_portNumber, 4);
    StoreSettings(ini, s, kScreen);
    const std::string text = ini.ToText();
    // rfind with position 0 tests that the text begins this way. The existing GENERAL keys keep
    // their order at the top, and PORT_TYPE, the first missing key, is appended after them.
    EXPECT_EQ(text.rfind("[GENERAL]\r\nLANGUAGE=en\r\nPORT_NR=4\r\nPORT_TYPE=0\r\n", 0), 0u) << text;
    EXPECT_LT(text.find("[GENERAL]"), text.find("[TEMP1]"));
}

TEST(KoralSettings, FontValuesAreKeptToWhatAFontHolds) {
    CIniEx ini;
    ini.ReadText(
        "[TEMP1]\nFONT_NAME_TEMP1=0123456789012345678901234567890123456789\nFONT_ITALIC_TEMP1=257\n"
        "[TEMP2]\nFONT_NAME_TEMP2=xZażółć gęślą jaźń Zażółć gęślą jaźń\n",
        true);
    KoralSettings s;
    LoadSettings(ini, s);
    // The 40-character name is cut to 31 characters, and an italic value of 257 reads back as 1.
    EXPECT_EQ(s.m_rows[0].font.lfFaceName, "0123456789012345678901234567890");
    EXPECT_EQ(s.m_rows[0].font.lfItalic, 1);
    const std::string& cut = s.m_rows[1].font.lfFaceName;
    EXPECT_LE(cut.size(), kMaxFaceNameLength);
    // The cut falls before a whole letter, so no multi-byte UTF-8 letter is split.
    EXPECT_EQ(cut, "xZażółć gęślą jaźń Za");  // no half of a two-byte letter
}

TEST(KoralSettings, RowStylesGoToTheRowsAndComeBack) {
    KoralSettings s;
    RowStyle& style = s.m_rows[static_cast<std::size_t>(IndexOf(Quantity::Pressure))];
    style.font.lfFaceName = "DejaVu Serif";
    style.font.lfHeight = 72;
    CValueRow row;
    // ApplyRowStyle copies colours and font into a CValueRow. RowStyleOf reads them back, so the
    // text colour changed on the row returns and the rest stays unchanged.
    ApplyRowStyle(style, row);
    EXPECT_EQ(row.m_backColor, MakeRgb(164, 208, 255));
    EXPECT_EQ(row.m_textColor, MakeRgb(0, 36, 72));
    EXPECT_EQ(row.ValueFont().lfFaceName, "DejaVu Serif");
    row.m_textColor = MakeRgb(255, 0, 0);  // the colours dialog changed it
    const RowStyle back = RowStyleOf(row);
    EXPECT_EQ(back.text, MakeRgb(255, 0, 0));
    EXPECT_EQ(back.font, style.font);
    EXPECT_EQ(back.background, style.background);
}

TEST(KoralSettings, LanguageIsReadOnItsOwn) {
    CIniEx ini;
    ini.ReadText("[general]\nlanguage=EN\n", true);
    // The names match whatever their case, and the value keeps its case. A CIniEx never opened or
    // read gives "".
    EXPECT_EQ(LoadLanguage(ini), "EN");
    CIniEx none;
    EXPECT_EQ(LoadLanguage(none), "");
}

TEST(WindowRectangle, IsBroughtBackOntoTheScreen) {
    struct Case {
        Rect saved;
        Rect written;
    };
    // Up to 10 pixels past an edge are allowed. At 11 past the right edge the rectangle moves left
    // by 11 and keeps its width: 1500-11=1489. A left or top edge below -10 is set to 0 while the
    // opposite edge stays. Anything wider than the screen becomes 0..1920.
    const Case cases[] = {
        {{100, 100, 700, 500}, {100, 100, 700, 500}},      // on the screen
        {{1500, 100, 1930, 500}, {1500, 100, 1930, 500}},  // 10 beyond the right edge: kept
        {{1500, 100, 1931, 500}, {1489, 100, 1920, 500}},  // 11 beyond: moved back
        {{100, 900, 700, 1300}, {100, 680, 700, 1080}},    // beyond the bottom
        {{-20, 100, 580, 500}, {0, 100, 580, 500}},        // left edge -20: 0, right stays
        {{-10, -10, 590, 390}, {-10, -10, 590, 390}},      // -10 is still allowed
        {{100, -50, 700, 350}, {100, 0, 700, 350}},
        {{-100, 100, 2500, 500}, {0, 100, 1920, 500}},  // wider than the screen
    };
    for (const Case& c : cases) {
        const Rect r = BringOntoScreen(c.saved, kScreen);
        EXPECT_EQ(r, c.written) << c.saved.left << "," << c.saved.top << "," << c.saved.right << "," << c.saved.bottom;
    }
}

TEST(WindowRectangle, IsCorrectedWhenWritten) {
    KoralSettings s;
    // Right 2300 is 380 past 1920, so the window moves to 1320..1920. Bottom 1300 is 220 past
    // 1080, so it moves to 680..1080.
    s.m_windowRect = {1700, 900, 2300, 1300};
    CIniEx ini;
    ini.ReadText("", true);
    StoreSettings(ini, s, kScreen);
    EXPECT_EQ(ini.GetInt("GENERAL", "WINDOW_LEFT", 0), 1320);
    EXPECT_EQ(ini.GetInt("GENERAL", "WINDOW_RIGHT", 0), 1920);
    EXPECT_EQ(ini.GetInt("GENERAL", "WINDOW_TOP", 0), 680);
    EXPECT_EQ(ini.GetInt("GENERAL", "WINDOW_BOTTOM", 0), 1080);
}

}  // namespace
}  // namespace koral

namespace koral {
namespace {

TEST(RecordingConfiguration, TheRecordingOptionsGoToTheRecorderAndBackUnchanged) {
    KoralSettings settings;
    settings.m_logText = 1;
    settings.m_logBinary = 0;
    settings.m_textFileName = "/data/pomiary.csv";
    settings.m_binaryFileName = "/data/pomiary.trd";
    settings.m_interval = 30;
    settings.m_separator = 2;
    settings.m_colTemp2 = 0;
    settings.m_colWb = 0;
    settings.m_addComment = 1;
    // Only LOG options differ from the defaults here, so storing the converted RecordingSettings
    // into a fresh KoralSettings must give settings back exactly.
    const RecordingSettings recording = RecordingSettingsOf(settings);
    EXPECT_TRUE(recording.m_logText);
    EXPECT_FALSE(recording.m_logBinary);
    EXPECT_EQ(recording.m_textFileName, "/data/pomiary.csv");
    EXPECT_EQ(recording.m_interval, 30);
    EXPECT_FALSE(recording.Column(Quantity::Temp2));
    EXPECT_TRUE(recording.Column(Quantity::Temp1));
    KoralSettings back;
    StoreRecordingSettings(recording, back);
    EXPECT_EQ(back, settings);
}

}  // namespace
}  // namespace koral
