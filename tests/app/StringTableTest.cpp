// The string table: complete, well-formed and consistent between the two languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resources/MenuTable.h"
#include "resources/StringTable.h"

namespace koral {
namespace {

// The printf conversions of a text, in order ("%%" included, so a lost
// percent sign shows too).
std::vector<std::string> Conversions(std::string_view text) {
    // The pattern matches an optional sequence of flags, width, precision and length modifier,
    // then a conversion letter or a second '%'. For example, "Koral, wersja %d.%02d" gives {"%d",
    // "%02d"}.
    static const std::regex kConversion(R"(%[-+ #0]*[0-9]*(\.[0-9]*)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%])");
    std::vector<std::string> found;
    // The regex iterators need a std::string, so the view is copied first.
    const std::string s(text);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kConversion); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

// The search resumes one character past each match, so overlapping occurrences count too. For
// example, CountOf("&&&", "&&") is 2.
int CountOf(std::string_view text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Starting previous at 0 requires every id to be positive, and the strict comparison makes the ids
// unique and ascending. FindString must return the address of the entry itself. Absent ids give
// nullptr, and the text getters give an empty string for them, even for -1.
TEST(StringTable, NumbersAreUniqueAscendingAndFound) {
    int previous = 0;
    for (const StringEntry& e : AllStrings()) {
        EXPECT_LT(previous, e.id) << "entries must be unique and ascending, at " << e.id;
        previous = e.id;
        ASSERT_EQ(FindString(e.id), &e) << e.id;
    }
    EXPECT_EQ(FindString(0), nullptr);
    EXPECT_EQ(FindString(102), nullptr);
    EXPECT_EQ(FindString(100000), nullptr);
    EXPECT_TRUE(PolishText(102).empty());
    EXPECT_TRUE(EnglishText(-1).empty());
}

TEST(StringTable, EveryNumberedTextOfTheProgramIsPresent) {
    // Every string number the program's windows, dialogs and messages use.
    std::vector<int> used = {101, 176, 178, 179, 180, 181, 182, 183, 184, 185, 187, 188, 189, 190, 193, 194};
    // The ranges are inclusive, so 103..125 adds 23 ids.
    for (int id = 103; id <= 125; ++id) used.push_back(id);
    for (int id = 128; id <= 141; ++id) used.push_back(id);
    for (int id = 143; id <= 174; ++id) used.push_back(id);
    for (int id = 195; id <= 214; ++id) used.push_back(id);
    for (int id = 216; id <= 222; ++id) used.push_back(id);
    for (int id : used) EXPECT_NE(FindString(id), nullptr) << "string " << id << " is missing";
}

// Both texts must be non-empty and hold the same printf conversions in the same order, so one
// argument list formats either language.
TEST(StringTable, BothLanguagesAreCompleteAndAgreeInForm) {
    for (const StringEntry& e : AllStrings()) {
        SCOPED_TRACE(e.id);
        EXPECT_FALSE(e.polish.empty());
        EXPECT_FALSE(e.english.empty());
        EXPECT_EQ(Conversions(e.polish), Conversions(e.english));
        // Line structure and the blank that joins status texts stay the same.
        EXPECT_EQ(CountOf(e.polish, "\r\n"), CountOf(e.english, "\r\n"));
        // This counts every "\n", including those inside "\r\n". Together with the previous check
        // it catches a text that mixes bare and CRLF line ends differently from its translation.
        EXPECT_EQ(CountOf(e.polish, "\n"), CountOf(e.english, "\n"));
        // A trailing blank must appear in both languages or in neither.
        EXPECT_EQ(e.polish.back() == ' ', e.english.back() == ' ');
        // The number of "|" characters must match between the two languages.
        EXPECT_EQ(CountOf(e.polish, "|"), CountOf(e.english, "|"));
    }
}

// The builtIn flag must be set exactly for ids at or above kBuiltInStringBase. Such texts read the
// same in both languages, and there must be exactly one of them.
TEST(StringTable, BuiltInTextsAreTheSameInBothLanguagesAndUseThePrivateRange) {
    int builtIn = 0;
    for (const StringEntry& e : AllStrings()) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.builtIn, e.id >= kBuiltInStringBase);
        if (e.builtIn) {
            ++builtIn;
            EXPECT_EQ(e.polish, e.english);
        }
    }
    EXPECT_EQ(builtIn, 1) << "only the \"???\" of a missing value";
}

// The port dialog's texts and the reasons a link did not open, which the
// first program had built in in one language, come in the interface's.
TEST(StringTable, PortDialogAndLinkTextsComeInBothLanguages) {
    EXPECT_EQ(PolishText(IDS_NO_PORT_CHOSEN), "Nie wybrano żadnego portu.");
    EXPECT_EQ(EnglishText(IDS_NO_PORT_CHOSEN), "No port has been chosen.");
    EXPECT_EQ(PolishText(IDS_NO_PORT_IN_USE), "Aktualnie żaden port nie jest używany");
    EXPECT_EQ(EnglishText(IDS_NO_PORT_IN_USE), "No port is in use");
    // Every id from IDS_HYPERLINK_FAILED to IDS_HYPERLINK_UNKNOWN inclusive needs a Polish text
    // that differs from the English one.
    for (int id = IDS_HYPERLINK_FAILED; id <= IDS_HYPERLINK_UNKNOWN; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(PolishText(id).empty());
        EXPECT_NE(PolishText(id), EnglishText(id));
    }
}

// For sample entries the exact texts in both languages are checked. TextOf with English must agree
// with EnglishText.
TEST(StringTable, TextsAreThoseOfTheProgram) {
    struct Case {
        int id;
        std::string_view polish;
        std::string_view english;
    };
    const Case cases[] = {
        {101, "&About Koral...", "&About Koral..."},
        {105, "Nie można otworzyć portu COM%d", "Cannot open port COM%d"},
        {121, "Błąd inicjalizacji DDE.", "DDE initialisation error."},
        {166, "Data i Godzina   ", "Date and Time   "},
        {184, "rozmiar pamięci: %d*256 bajtów", "memory size: %d*256 bytes"},
        {197, "Łączność została nawiązana. Trwa odczyt ustawień. ", "Connection established. Reading the settings. "},
        {198, "Brak komunikacji z panelem. ", "No communication with the panel. "},
        {212, "PL", "EN"},
        {218, "Koral, wersja %d.%02d", "Koral, version %d.%02d"},
        {220, "Zaleca się kalibrację sondy (upłynęło więcej niż 12 miesięcy).",
         "Calibrate the probe (last calibration over 12 months ago)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolishText(c.id), c.polish) << c.id;
        EXPECT_EQ(EnglishText(c.id), c.english) << c.id;
        EXPECT_EQ(TextOf(c.id, UiLanguage::English), c.english) << c.id;
    }
    // Only the opening of these long texts is compared, up to the first CRLF and the first words
    // after it.
    EXPECT_TRUE(PolishText(IDS_TEXT_FILE_EXISTS).starts_with("Plik rejestracji pomiarów już istnieje.\r\nWybierz Tak"));
    EXPECT_TRUE(EnglishText(IDS_BINARY_FILE_EXISTS).starts_with("The binary file already exists.\r\nChoose Yes"));
}

// Status texts 197 to 210 end in a blank, so that concatenating two of them leaves a space
// between.
TEST(StringTable, StatusTextsEndInABlankSoThatTheyJoin) {
    for (int id = 197; id <= 210; ++id) {
        EXPECT_EQ(PolishText(id).back(), ' ') << id;
        EXPECT_EQ(EnglishText(id).back(), ' ') << id;
    }
}

// The raw reason is returned with "%d" still unfilled for codes that have no text of their own,
// such as 1 and 33. The trailing blank of code 26 is part of its text.
TEST(StringTable, HyperlinkFailureReasons) {
    constexpr UiLanguage kEn = UiLanguage::English;
    EXPECT_EQ(HyperlinkFailureReason(0, kEn), "The operating system is out\nof memory or resources.");
    EXPECT_EQ(HyperlinkFailureReason(2, kEn), "The specified file was not found.");
    EXPECT_EQ(HyperlinkFailureReason(26, kEn), "A sharing violation occurred. ");
    EXPECT_EQ(HyperlinkFailureReason(32, kEn), "The specified dynamic-link library was not found.");
    EXPECT_EQ(HyperlinkFailureReason(1, kEn), "Unknown Error (%d) occurred.");
    EXPECT_EQ(HyperlinkFailureReason(33, kEn), "Unknown Error (%d) occurred.");
    EXPECT_EQ(HyperlinkFailureReason(2, UiLanguage::Polish), "Nie znaleziono podanego pliku.");
}

// Each command appears once, the entries are grouped by menu in non-decreasing order, and each
// menu index is below the number of titles. There are 28 commands in all, split 2, 3, 4, 13, 3 and
// 3 over the six menus.
TEST(MenuTable, EveryCommandOnceWithBothCaptions) {
    std::set<int> commands;
    std::vector<int> perMenu(MenuTitles().size(), 0);
    int lastMenu = 0;
    for (const MenuEntry& e : MenuEntries()) {
        SCOPED_TRACE(e.command);
        EXPECT_TRUE(commands.insert(e.command).second) << "duplicate command";
        ASSERT_GE(e.menu, lastMenu) << "commands are listed menu by menu";
        ASSERT_LT(e.menu, static_cast<int>(MenuTitles().size()));
        lastMenu = e.menu;
        // The index is in range here because the ASSERT_LT above stops the test otherwise.
        ++perMenu[static_cast<std::size_t>(e.menu)];
        EXPECT_FALSE(e.polish.empty());
        EXPECT_FALSE(e.english.empty());
    }
    EXPECT_EQ(commands.size(), 28u);
    EXPECT_EQ(perMenu, (std::vector<int>{2, 3, 4, 13, 3, 3}));
}

// The captions read as the menu has always had them: only the mnemonic
// marks are new.
TEST(MenuTable, CaptionsReadAsTheMenuHasAlwaysHadThem) {
    // The Polish captions with their marks removed must read exactly these words, in table order.
    const std::vector<std::string> titles = {"Program", "Widok", "Ustawienia", "Panel", "Pamięć", "Pomoc"};
    const std::vector<std::string> items = {
        "Uruchom Trendo",
        "Zamknij",
        "Kolory",
        "Czcionki",
        "Zawsze na wierzchu",
        "Port szeregowy",
        "Rejestracja do pliku",
        "Język",
        "Ustawienia dodatkowe",
        "Informacje o panelu",
        "Wyświetlanie",
        "Data i czas",
        "Ciśnienie domyślne",
        "Czas autowyłączania",
        "Opcje modemu",
        "Progi alarmowe modemu",
        "Zmiana numeru PIN modemu",
        "Zmiana hasła PAP modemu",
        "Opcje drukowania",
        "Opcje urządzeń zewnętrznych",
        "Wyświetlanie historii na panelu",
        "Sygnalizacja przekroczeń",
        "Odczyt danych",
        "Usuń zawartość pamięci",
        "Ustawienia rejestracji",
        "Pomoc",
        "Program Velmo",
        "O programie",
    };
    std::vector<std::string> shownTitles;
    for (const MenuTitle& t : MenuTitles()) shownTitles.push_back(WithoutMnemonic(t.polish));
    EXPECT_EQ(shownTitles, titles);
    std::vector<std::string> shownItems;
    for (const MenuEntry& e : MenuEntries()) shownItems.push_back(WithoutMnemonic(e.polish));
    EXPECT_EQ(shownItems, items);
    // Index 4 is the fifth title, "Pamięć", whose English caption is "Memory".
    EXPECT_EQ(WithoutMnemonic(MenuTitles()[4].english), "Memory");
}

// Every title and item has one mnemonic in each language, a letter of its
// caption; no two titles of the bar, and no two items of a menu, share one.
TEST(MenuTable, MnemonicsAreUniqueWithinEachMenuInBothLanguages) {
    // The whole check runs once for Polish captions and once for English ones.
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "en" : "pl");
        const auto caption = [english](const auto& entry) { return english ? entry.english : entry.polish; };
        // Each caption needs a mnemonic that is alphanumeric, exactly one '&' character in the
        // whole text, and a letter not yet in the given set.
        const auto check = [](std::string_view text, std::set<char>& taken) {
            SCOPED_TRACE(std::string(text));
            const char letter = MnemonicOf(text);
            ASSERT_NE(letter, 0) << "no mnemonic";
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(letter))) << "a letter of the caption";
            EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << "one mark";
            // The letter is lower-cased before insertion, so "P" and "p" count as the same
            // mnemonic.
            EXPECT_TRUE(taken.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))).second)
                << "mnemonic '" << letter << "' taken twice";
        };
        // The titles share one set while each menu's items get their own, so a letter may repeat
        // across different menus.
        std::set<char> titles;
        for (const MenuTitle& t : MenuTitles()) check(caption(t), titles);
        std::vector<std::set<char>> items(MenuTitles().size());
        for (const MenuEntry& e : MenuEntries()) check(caption(e), items[static_cast<std::size_t>(e.menu)]);
    }
    // MnemonicOf gives the character after a single '&'. A doubled "&&" is a literal ampersand and
    // yields 0. WithoutMnemonic drops a single mark and turns "&&" into "&".
    EXPECT_EQ(MnemonicOf("Pa&nel"), 'n');
    EXPECT_EQ(MnemonicOf("A && B"), 0) << "a doubled mark is an ampersand";
    EXPECT_EQ(WithoutMnemonic("A && &B"), "A & B");
}

}  // namespace
}  // namespace koral
