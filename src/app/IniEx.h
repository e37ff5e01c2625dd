// The configuration file: an INI-style text file read completely into memory,
// answered from there, and rewritten completely when something has changed.
//
// Reading keeps every line: a "[name]" line starts a section, any other line
// is a key, up to its first "=", and a value (a line without "=" is a key with
// an empty value, written back with "=" appended). Lookups take the first section of that name and, in it,
// the last key of that name, and cut the value at its last ";" (which is why
// SetValue ends a value that holds a ";" with one more). Saving writes
// the sections in memory order with CR LF line ends into a new file beside the
// old one and then renames it over the old one, so that a program that dies
// while saving leaves either the old file or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace koral {

class CIniEx {
public:
    CIniEx() = default;
    // Saves first when the file was opened with auto-save.
    virtual ~CIniEx();
    CIniEx(const CIniEx&) = delete;
    CIniEx& operator=(const CIniEx&) = delete;

    // Opens `fileName` in the folder of the program named `programName` (as
    // it stands first on the command line): the text up to its last "/", or
    // the current directory when it has none.
    bool OpenInProgramFolder(std::string_view fileName, bool autoSave, bool create, bool caseInsensitive,
                             std::string_view programName);

    // Reads the file at `path`. An open file is saved and forgotten first.
    // `create` creates a missing file (it is never truncated). A file that can
    // be read but not written is read; saving it later fails and leaves it
    // alone. Returns false when the file cannot be read (missing without
    // `create`, unreadable, in a folder that cannot be entered or written, not
    // a regular file, or larger than kMaxFileSize): every lookup then gives its
    // default and nothing is ever written.
    bool Open(std::string path, bool autoSave, bool create, bool caseInsensitive);

    // Replaces the contents by the lines of `text` as if read from a file,
    // with no file behind them (nothing is saved).
    void ReadText(std::string_view text, bool caseInsensitive);

    std::string GetValue(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value converted as atoi does; numbers beyond the int range stop at its ends.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The value converted as an unsigned number (see UnsignedConversion).
    unsigned GetUInt(std::string_view section, std::string_view key, unsigned defaultValue) const;

    // Changes in memory. A value is cut at its first line feed: the file has
    // one key per line. A value holding a ";" is written with a ";" after
    // it, which the lookup cuts away again, so it reads back whole.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, int value);
    void SetUInt(std::string_view section, std::string_view key, unsigned value);

    // Writes the file when the contents changed: a new file renamed over the
    // old one, so a crash never leaves half a file; where the folder takes no
    // new file but the file is writable, the file is rewritten in place.
    // Returns true when the file holds the contents afterwards (also when
    // nothing had changed); false when it could not be written, in which case
    // the contents stay marked as changed.
    bool Save();

    // The file as Save writes it.
    std::string ToText() const;

    const std::string& Path() const { return m_path; }
    bool IsOpen() const { return !m_path.empty(); }
    bool IsModified() const { return m_modified; }

    // Sections of the file as it was read (the nameless one first). A section
    // whose header has no key under it has no name.
    std::vector<std::string> SectionNames() const;

    // A bigger file is not a configuration of this program.
    static constexpr std::size_t kMaxFileSize = 16u * 1024u * 1024u;

private:
    bool SaveInPlace(const std::string& target) const;

    struct Section {
        std::string name;        // empty until the section has a key
        std::string headerName;  // the text between the brackets
        std::vector<std::string> keys;
        std::vector<std::string> values;
    };

    void Clear();
    void Parse(std::string_view text);
    void Append(Section& section, std::string key, std::string value);
    bool NamesEqual(std::string_view a, std::string_view b) const;
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static int FindKey(const Section& section, std::string_view key, bool caseInsensitive);

    std::string m_path;
    std::vector<Section> m_sections;
    bool m_caseInsensitive = false;
    bool m_autoSave = false;
    bool m_modified = false;
};

// The folder of the program named `programName`: the text before its last
// "/", or the current directory when it has none.
std::string ProgramFolder(std::string_view programName);

// The conversion of atoi, without its undefined behaviour: leading white
// space, an optional sign, decimal digits up to the first other character; no
// digits give 0; beyond the int range the result stops at INT_MIN or INT_MAX.
int AtoiConversion(std::string_view text);

// The conversion of GetUInt: as AtoiConversion, taken as unsigned, except
// that a number without a minus sign may use the whole unsigned range (up to
// 4294967295, where it stops), so that every value SetUInt writes reads back.
unsigned UnsignedConversion(std::string_view text);

}  // namespace koral
