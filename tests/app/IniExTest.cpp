// The configuration file: reading, lookup, changes, saving and failures.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include <sys/stat.h>

#include "app/IniEx.h"
#include "common/TempFolder.h"

namespace koral {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// Fixture giving each test its own temporary folder. The settings file in it is named but not
// created, so a test starts from a missing file unless it writes one first.
class IniExFile : public testing::Test {
protected:
    std::string Path() const { return folder.File("koralcfg.ini"); }
    // Opens the file the way the program does: auto-save, create, case-insensitive.
    void Open(CIniEx& ini) { ASSERT_TRUE(ini.Open(Path(), true, true, true)); }
    // Counts the folder's entries, so a save can be checked to leave only the settings file, with
    // no temporary file beside it.
    int FilesInFolder() const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()));
    }

    TempFolder folder;
};

// Open with create makes an empty file. Nothing is set, so IsModified stays false and the
// auto-save when the object is destroyed at the end of the inner scope writes nothing.
TEST_F(IniExFile, MissingFileIsCreatedEmptyAndEveryKeyReadsItsDefault) {
    {
        CIniEx ini;
        Open(ini);
        EXPECT_TRUE(fs::exists(Path()));
        EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "");
        EXPECT_EQ(ini.GetInt("GENERAL", "WINDOW_RIGHT", 700), 700);
        EXPECT_EQ(ini.GetUInt("TEMP1", "BACKGROUND_TEMP1", 16770250u), 16770250u);
        EXPECT_FALSE(ini.IsModified());
    }
    EXPECT_EQ(ReadFile(Path()), "");  // nothing changed, nothing written
}

TEST_F(IniExFile, LastOfDuplicateKeysWinsAndIsTheOneReplaced) {
    // PORT_NR appears twice. Lookup returns the later value, 5, and SetInt rewrites that later
    // line in place: the first PORT_NR=3 and the order of lines stay as they were.
    WriteFile(Path(), "[GENERAL]\r\nPORT_NR=3\r\nPORT_TYPE=0\r\nPORT_NR=5\r\n");
    {
        CIniEx ini;
        Open(ini);
        EXPECT_EQ(ini.GetInt("GENERAL", "PORT_NR", 0), 5);
        ini.SetInt("GENERAL", "PORT_NR", 7);
    }
    // Read after the inner scope closes, because the fixture's Open turned on auto-save and the
    // write happens on destruction.
    EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nPORT_NR=3\r\nPORT_TYPE=0\r\nPORT_NR=7\r\n");
}

TEST_F(IniExFile, NamesMatchWhateverTheirLetterCase) {
    WriteFile(Path(), "[general]\nlanguage=en\n");
    CIniEx ini;
    Open(ini);
    EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "en");
    EXPECT_EQ(ini.GetValue("General", "Language", ""), "en");

    CIniEx exact;
    // With the last argument false, names compare exactly, so only the spelling used in the file,
    // all lower case, finds the value.
    ASSERT_TRUE(exact.Open(Path(), false, false, false));
    EXPECT_EQ(exact.GetValue("GENERAL", "LANGUAGE", "none"), "none");
    EXPECT_EQ(exact.GetValue("general", "language", "none"), "en");
}

// Lookup drops everything from the last ";" on. So "a;b;c" reads "a;b", a lone ";" reads empty,
// and blanks before the cut are kept.
TEST(IniExLookup, ValueIsCutAtItsLastSemicolon) {
    struct Case {
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"/home/ala/pomiary;stare.txt", "/home/ala/pomiary"},
        {"a;b;c", "a;b"},
        {";", ""},
        {"value ; comment", "value "},
        {"", ""},
    };
    for (const Case& c : cases) {
        CIniEx ini;
        // ReadText parses the text without any file, so these cases never touch the disk.
        ini.ReadText(std::string("[LOG]\nFILE_NAME=") + c.stored + "\n", true);
        EXPECT_EQ(ini.GetValue("LOG", "FILE_NAME", "default"), c.read) << c.stored;
    }
}

// GetInt behaves like atoi with clamping. Leading blanks and one sign are accepted, and reading
// stops at the first non-digit. Text with no digits gives 0 rather than the default, hex is not
// recognised, and values out of range stop at INT_MAX or INT_MIN.
TEST(IniExLookup, NumbersConvertAsAtoi) {
    struct Case {
        const char* stored;
        int value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  42abc", 42},
        {"-7", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"12;note", 12},
        {"\t9", 9},
        {"- 5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0x10", 0},
    };
    for (const Case& c : cases) {
        CIniEx ini;
        ini.ReadText(std::string("[S]\nK=") + c.stored + "\n", true);
        EXPECT_EQ(ini.GetInt("S", "K", 123), c.value) << c.stored;
    }
    CIniEx ini;
    ini.ReadText("[S]\nNEG=-1\nCOLOR=16770250\nBIG=4294967295\nHUGE=99999999999\nTEXT=x\n", true);
    // GetUInt wraps -1 to 4294967295 and caps larger numbers at that maximum. A key that exists
    // but holds text gives 0, not the default.
    EXPECT_EQ(ini.GetUInt("S", "NEG", 5u), 4294967295u);
    EXPECT_EQ(ini.GetUInt("S", "BIG", 5u), 4294967295u);  // what SetUInt writes reads back
    EXPECT_EQ(ini.GetUInt("S", "HUGE", 5u), 4294967295u);
    EXPECT_EQ(ini.GetUInt("S", "TEXT", 5u), 0u);
    EXPECT_EQ(ini.GetUInt("S", "COLOR", 5u), 16770250u);
    // Defaults come back only when the key or its whole section is missing, and the unsigned
    // default 4000000000 comes back unchanged.
    EXPECT_EQ(ini.GetInt("S", "MISSING", -12), -12);
    EXPECT_EQ(ini.GetUInt("S", "MISSING", 4000000000u), 4000000000u);
    EXPECT_EQ(ini.GetInt("NO_SECTION", "K", 8), 8);
}

TEST(IniExLookup, LinesAreTakenAsTheyStand) {
    CIniEx ini;
    // Lines split on CRLF. A line without "=" becomes a key with an empty value, and only the
    // first "=" splits a line. Blanks around keys and values are kept. A line is a header only
    // when it starts with "[" and ends with "]".
    ini.ReadText("before=1\r\n[A]\r\n key = value \r\nlonely\r\n=starts with equals\r\nx=a=b\r\n\r\n[B]x\r\n", true);
    EXPECT_EQ(ini.GetValue("", "before", ""), "1");        // lines before the first header
    EXPECT_EQ(ini.GetValue("A", " key ", ""), " value ");  // blanks are kept
    EXPECT_EQ(ini.GetValue("A", "key", "none"), "none");
    EXPECT_EQ(ini.GetValue("A", "lonely", "none"), "");
    EXPECT_EQ(ini.GetValue("A", "", "none"), "");  // the blank line, last of the empty keys
    EXPECT_EQ(ini.GetValue("A", "x", ""), "a=b");
    EXPECT_EQ(ini.GetValue("A", "[B]x", "none"), "");  // not a header: it does not end in "]"
}

TEST(IniExLookup, FirstSectionOfANameIsTheOneFound) {
    CIniEx ini;
    // When a section name repeats, lookup stops at the first one, so K=2 under the second header
    // is never reached.
    ini.ReadText("[S]\nK=1\n[S]\nK=2\n", true);
    EXPECT_EQ(ini.GetValue("S", "K", ""), "1");
}

TEST(IniExLookup, ByteOrderMarkBeforeTheFirstHeaderIsIgnored) {
    CIniEx ini;
    // Without this rule, the three mark bytes would come before "[" and the first line would not
    // count as a header.
    ini.ReadText("\xEF\xBB\xBF[GENERAL]\r\nLANGUAGE=pl\r\n", true);
    EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "pl");
}

TEST(IniExSave, RewriteKeepsLinesAndDropsHeadersWithoutKeys) {
    CIniEx ini;
    ini.ReadText("top\n[EMPTY]\n[A]\nk=v\nlonely\n=kept equals\n\n[ALSO_EMPTY]\n", true);
    EXPECT_EQ(ini.GetValue("EMPTY", "x", "none"), "none");
    // ToText ends every line with CRLF and writes a key-only line as "key=". A header with no keys
    // under it is left out, so [EMPTY] and [ALSO_EMPTY] vanish. The blank line survives as a bare
    // CRLF.
    EXPECT_EQ(ini.ToText(), "top=\r\n[A]\r\nk=v\r\nlonely=\r\n=kept equals\r\n\r\n");
    // A change to a section whose header had no keys makes a new section at the end.
    ini.SetValue("EMPTY", "x", "1");
    // The keyless [EMPTY] section is not reused for the new key: SetValue appends a fresh section
    // after the existing text.
    EXPECT_EQ(ini.ToText(), "top=\r\n[A]\r\nk=v\r\nlonely=\r\n=kept equals\r\n\r\n[EMPTY]\r\nx=1\r\n");
}

TEST(IniExSave, RewriteKeepsEveryKeyInItsSection) {
    // A value without a key that looks like a header, and a header without a
    // name, must not move the keys below them into another section.
    const std::string original = "[GENERAL]\r\n=[LOG]\r\nPORT_NR=5\r\n[]\r\nPORT_NR=9\r\n";
    CIniEx ini;
    ini.ReadText(original, true);
    // The text comes back byte for byte, so "=[LOG]" stays a value with an empty key and "[]"
    // stays a nameless header.
    EXPECT_EQ(ini.ToText(), original);
    CIniEx reread;
    reread.ReadText(ini.ToText(), true);
    EXPECT_EQ(reread.GetInt("GENERAL", "PORT_NR", 0), 5);
    // 0 is the default here, so LOG holds no PORT_NR: the "=[LOG]" line did not start a section.
    EXPECT_EQ(reread.GetInt("LOG", "PORT_NR", 0), 0);
}

TEST_F(IniExFile, HeaderWithoutKeysDisappearsWhenTheFileIsRewritten) {
    // [OLD] has no keys. The change to TOPMOST causes a rewrite, and the rewrite drops that
    // header.
    WriteFile(Path(), "[OLD]\r\n[GENERAL]\r\nTOPMOST=0\r\n");
    {
        CIniEx ini;
        Open(ini);
        ini.SetInt("GENERAL", "TOPMOST", 1);
    }
    EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nTOPMOST=1\r\n");
}

TEST_F(IniExFile, UnchangedContentsAreNotWritten) {
    const std::string original = "[GENERAL]\nTOPMOST=1\n";  // LF line ends stay as they are
    WriteFile(Path(), original);
    {
        CIniEx ini;
        Open(ini);
        // Writing a value equal to the stored one, even under another spelling of the name, leaves
        // IsModified false. So the destructor writes nothing and the LF line ends are not turned
        // into CRLF.
        ini.SetInt("GENERAL", "TOPMOST", 1);
        ini.SetValue("general", "topmost", "1");  // the same key by another spelling
        EXPECT_FALSE(ini.IsModified());
    }
    EXPECT_EQ(ReadFile(Path()), original);
}

// A value with ";" in it (a recording path pomiary;2024.csv) is written with
// one more ";", so the lookup's cut at the last ";" gives it back whole: at
// once, after the file is saved and read again, and through a second save of
// the same value, which changes nothing.
TEST_F(IniExFile, AValueHoldingSemicolonsReadsBackWhole) {
    const char* values[] = {"/home/ala/pomiary;2024.csv", "a;b;c", ";", "ends with;", "no semicolon"};
    {
        CIniEx ini;
        Open(ini);
        for (std::size_t i = 0; i < std::size(values); ++i) {
            ini.SetValue("LOG", "KEY" + std::to_string(i), values[i]);
            // The read straight after each set passes through the same last-";" cut, and it must
            // still give the whole value back.
            EXPECT_EQ(ini.GetValue("LOG", "KEY" + std::to_string(i), ""), values[i]);
        }
    }
    // KEY0 shows the one added ";". KEY4 has no ";", so its value is written as given.
    EXPECT_NE(ReadFile(Path()).find("KEY0=/home/ala/pomiary;2024.csv;\r\n"), std::string::npos) << ReadFile(Path());
    EXPECT_NE(ReadFile(Path()).find("KEY4=no semicolon\r\n"), std::string::npos);
    const std::string saved = ReadFile(Path());
    {
        CIniEx ini;
        Open(ini);
        for (std::size_t i = 0; i < std::size(values); ++i) {
            EXPECT_EQ(ini.GetValue("LOG", "KEY" + std::to_string(i), ""), values[i]);
            // Setting each value that was just read back must count as no change, so the save
            // after this scope leaves the file as saved.
            ini.SetValue("LOG", "KEY" + std::to_string(i), values[i]);
        }
        EXPECT_FALSE(ini.IsModified()) << "the same values again are no change";
    }
    EXPECT_EQ(ReadFile(Path()), saved);
}

TEST(IniExChange, ValueChangeInLetterCaseIsKept) {
    // File names differ by case on this system, so such a change is a change.
    CIniEx ini;
    ini.ReadText("[LOG]\nFILE_NAME=/data/Log.txt\n", true);
    // Only the letter case differs from the stored value.
    ini.SetValue("LOG", "FILE_NAME", "/data/log.txt");
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ini.GetValue("LOG", "FILE_NAME", ""), "/data/log.txt");
}

TEST(IniExChange, ValueWithALineBreakCannotAddLines) {
    CIniEx ini;
    ini.ReadText("", true);
    // The value is cut at its first LF, so the text after it cannot become a header or key. A lone
    // CR stays inside the value and survives a reread.
    ini.SetValue("LOG", "FILE_NAME", "/tmp/a\n[GENERAL]\nLANGUAGE=xx");
    ini.SetValue("LOG", "FILE_NAME_BIN", "/tmp/b\rc");  // a lone CR breaks no line
    EXPECT_EQ(ini.ToText(), "[LOG]\r\nFILE_NAME=/tmp/a\r\nFILE_NAME_BIN=/tmp/b\rc\r\n");
    CIniEx reread;
    reread.ReadText(ini.ToText(), true);
    EXPECT_EQ(reread.GetValue("LOG", "FILE_NAME_BIN", ""), "/tmp/b\rc");
}

TEST(IniExChange, IntegersAndColoursAreWrittenInDecimal) {
    CIniEx ini;
    ini.ReadText("", true);
    ini.SetInt("S", "I", -20);
    ini.SetUInt("S", "U", 4294967295u);
    // Both values are written in decimal, the unsigned maximum as 4294967295 rather than -1. The
    // section is created by the first SetInt.
    EXPECT_EQ(ini.ToText(), "[S]\r\nI=-20\r\nU=4294967295\r\n");
}

TEST_F(IniExFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    WriteFile(Path(), "[GENERAL]\r\nTOPMOST=0\r\n");
    ::chmod(Path().c_str(), 0640);
    CIniEx ini;
    Open(ini);
    ini.SetInt("GENERAL", "TOPMOST", 1);
    ASSERT_TRUE(ini.Save());
    EXPECT_FALSE(ini.IsModified());
    EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nTOPMOST=1\r\n");
    EXPECT_EQ(FilesInFolder(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(IniExFile, SaveThroughASymbolicLinkUpdatesItsTarget) {
    const std::string target = folder.File("real.ini");
    WriteFile(target, "[GENERAL]\r\nTOPMOST=0\r\n");
    // Path() is a symbolic link to real.ini. After the auto-save it must still be a link, and the
    // target must hold the new text.
    fs::create_symlink(target, Path());
    {
        CIniEx ini;
        Open(ini);
        ini.SetInt("GENERAL", "TOPMOST", 1);
    }
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(ReadFile(target), "[GENERAL]\r\nTOPMOST=1\r\n");
}

TEST_F(IniExFile, OpeningAnotherFileSavesTheFirst) {
    CIniEx ini;
    Open(ini);
    ini.SetValue("GENERAL", "LANGUAGE", "pl");
    // The first file was opened with auto-save and changed. Opening another one saves it first,
    // then loads the second file, in which LANGUAGE does not exist.
    ASSERT_TRUE(ini.Open(folder.File("second.ini"), false, true, true));
    EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nLANGUAGE=pl\r\n");
    EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", "none"), "none");
}

TEST_F(IniExFile, WithoutAutoSaveNothingIsWrittenAtTheEnd) {
    {
        CIniEx ini;
        // Auto-save is off, so the change stays in memory and the file created by Open stays
        // empty.
        ASSERT_TRUE(ini.Open(Path(), false, true, true));
        ini.SetValue("GENERAL", "LANGUAGE", "pl");
    }
    EXPECT_EQ(ReadFile(Path()), "");
}

TEST_F(IniExFile, MissingFileWithoutCreateIsNotOpened) {
    CIniEx ini;
    // With create off, a missing file makes Open fail and no file is made.
    EXPECT_FALSE(ini.Open(Path(), true, false, true));
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(IniExFile, FolderThatIsNotAFolderGivesDefaultsAndNoFile) {
    WriteFile(folder.File("plain"), "x");
    // The parent in this path is a plain file, so nothing can be created. Open fails and lookups
    // give defaults. SetValue still records the change, and Save fails with IsModified left true.
    const std::string path = folder.File("plain") + "/koralcfg.ini";
    CIniEx ini;
    EXPECT_FALSE(ini.Open(path, true, true, true));
    EXPECT_FALSE(ini.IsOpen());
    EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "");
    ini.SetValue("GENERAL", "LANGUAGE", "en");
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsModified());
}

TEST_F(IniExFile, FileThatIsAFolderOrTooBigIsNotRead) {
    fs::create_directory(Path());
    CIniEx asFolder;
    EXPECT_FALSE(asFolder.Open(Path(), true, true, true));

    const std::string big = folder.File("big.ini");
    WriteFile(big, "[GENERAL]\nLANGUAGE=en\n");
    // One byte over kMaxFileSize makes Open refuse the file. Save then refuses too, so the large
    // file is not overwritten with the short text held in memory.
    fs::resize_file(big, CIniEx::kMaxFileSize + 1);
    CIniEx tooBig;
    EXPECT_FALSE(tooBig.Open(big, true, true, true));
    tooBig.SetValue("GENERAL", "LANGUAGE", "pl");
    EXPECT_FALSE(tooBig.Save());
    EXPECT_EQ(fs::file_size(big), CIniEx::kMaxFileSize + 1);  // left alone
}

TEST_F(IniExFile, FolderRemovedBeforeSavingIsReportedNotFatal) {
    CIniEx ini;
    Open(ini);
    ini.SetValue("GENERAL", "LANGUAGE", "en");
    fs::remove_all(folder.Path());
    // A failed Save leaves IsModified true, so the change is kept for a later attempt.
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsModified());
    fs::create_directory(folder.Path());  // the retry at the end succeeds again
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nLANGUAGE=en\r\n");
}

TEST_F(IniExFile, ReadOnlyFolderWithoutFile) {
    // The body runs through AsOrdinaryUser so that the permission bits take effect; the superuser
    // would write regardless.
    test::AsOrdinaryUser(folder, [this] {
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        CIniEx ini;
        EXPECT_FALSE(ini.Open(Path(), true, true, true));
        EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "");
        ini.SetValue("GENERAL", "LANGUAGE", "pl");
        EXPECT_FALSE(ini.Save());
    });
}

// The folder is read-only but the file is writable. Save must still succeed and leave no second
// file in the folder.
TEST_F(IniExFile, ReadOnlyFolderWithAWritableFileIsSavedInPlace) {
    WriteFile(Path(), "[GENERAL]\r\nLANGUAGE=en\r\n");
    test::AsOrdinaryUser(folder, [&] {
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        {
            CIniEx ini;
            Open(ini);
            EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "en");
            ini.SetValue("GENERAL", "LANGUAGE", "pl");
            EXPECT_TRUE(ini.Save());
            EXPECT_FALSE(ini.IsModified());
        }
        EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nLANGUAGE=pl\r\n");
        EXPECT_EQ(FilesInFolder(), 1) << "no temporary file is left";
    });
}

TEST_F(IniExFile, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    WriteFile(Path(), "[GENERAL]\r\nLANGUAGE=en\r\n");
    test::AsOrdinaryUser(folder, [this] {
        // With no permissions the file cannot be read, so Open fails. The change made afterwards
        // must not be written over the unread file when the object is destroyed.
        fs::permissions(Path(), fs::perms::none);
        {
            CIniEx ini;
            EXPECT_FALSE(ini.Open(Path(), true, true, true));
            EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "");
            ini.SetValue("GENERAL", "LANGUAGE", "pl");
        }
        // Read access comes back only so the test can check the contents.
        fs::permissions(Path(), fs::perms::owner_read);
        EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nLANGUAGE=en\r\n");
    });
}

TEST_F(IniExFile, ReadOnlyFileIsReadButNotReplaced) {
    WriteFile(Path(), "[GENERAL]\r\nLANGUAGE=en\r\n");
    test::AsOrdinaryUser(folder, [this] {
        // The file is readable but not writable: its contents load, but Save fails and the text
        // stays.
        fs::permissions(Path(), fs::perms::owner_read);
        CIniEx ini;
        Open(ini);
        EXPECT_EQ(ini.GetValue("GENERAL", "LANGUAGE", ""), "en");
        ini.SetValue("GENERAL", "LANGUAGE", "pl");
        EXPECT_FALSE(ini.Save());
        EXPECT_EQ(ReadFile(Path()), "[GENERAL]\r\nLANGUAGE=en\r\n");
    });
}

// "/koral" gives an empty folder. A name with no "/" falls back to the current folder.
TEST(IniExFolder, ProgramFolderIsTheTextBeforeTheLastSlash) {
    EXPECT_EQ(ProgramFolder("/opt/koral/bin/koral"), "/opt/koral/bin");
    EXPECT_EQ(ProgramFolder("./koral"), ".");
    EXPECT_EQ(ProgramFolder("/koral"), "");
    EXPECT_EQ(ProgramFolder("koral"), fs::current_path().string());
}

TEST_F(IniExFile, OpenInProgramFolderUsesTheProgramsFolder) {
    CIniEx ini;
    // The last argument is the program's path, so "<folder>/koral" puts the settings file at
    // "<folder>/koralcfg.ini".
    ASSERT_TRUE(ini.OpenInProgramFolder("koralcfg.ini", false, true, true, folder.File("koral")));
    EXPECT_EQ(ini.Path(), Path());
}

}  // namespace
}  // namespace koral
