/*
 * Converts the print header between the panel's bytes and the editor's styled runs. HeaderRunsOf
 * turns bytes into runs. Encode goes the other way, emitting a style byte only where the style
 * changes; HeaderBytesOf checks its output, and HeaderByteCount takes only its size.
 * HeaderBytesForSave compares the normalised edited runs with the runs of the bytes read, to
 * choose between writing those bytes again and re-encoding. A byte with no character is carried as
 * a private-use character, so it survives a round trip.
 */
#include "settings/PrintHeader.h"

#include <optional>

#include "resources/StringTable.h"
#include "settings/CodePages.h"

namespace koral {
namespace {

constexpr unsigned char kWideByte = 1;
constexpr unsigned char kCondensedByte = 2;
constexpr unsigned char kNormalByte = 3;
constexpr unsigned char kLineBreakByte = 16;

// The 0 byte, the three style bytes and the line break shape the header. A kept character must not
// produce one of them, because it would end the header or change its styles.
bool IsStructureByte(unsigned char b) {
    return b == 0 || b == kWideByte || b == kCondensedByte || b == kNormalByte || b == kLineBreakByte;
}

unsigned char StyleByte(PrintStyle style) {
    switch (style) {
        case PrintStyle::Wide: return kWideByte;
        case PrintStyle::Condensed: return kCondensedByte;
        case PrintStyle::Normal: return kNormalByte;
    }
    // Reached only for a value outside the enumerators.
    return kNormalByte;
}

// The byte of one character of the text; nullopt when it has none.
std::optional<unsigned char> HeaderByte(char32_t c) {
    if (c == U'\n') return kLineBreakByte;
    // Covers base to base+0xFF. For example, base+0x07 gives byte 7, while base+0x01 is refused
    // because byte 1 would switch to wide.
    if (c >= kKeptHeaderByteBase && c <= kKeptHeaderByteBase + 0xFF) {
        const auto kept = static_cast<unsigned char>(c - kKeptHeaderByteBase);
        if (IsStructureByte(kept)) return std::nullopt;
        return kept;
    }
    // Every other character goes through Mazovia; nullopt when it has no byte there.
    return MazoviaByte(c);
}

struct CEncoding {
    std::string bytes;
    std::string refusedChar;  // first character without a byte ("" when none)
    bool brokenText = false;
};

CEncoding Encode(const StyledText& runs) {
    CEncoding encoding;
    std::optional<PrintStyle> current;
    for (const CStyledRun& run : runs) {
        const std::optional<std::u32string> characters = DecodeUtf8(run.text);
        // A run that is not valid UTF-8 adds no bytes and marks the whole text broken. Later runs
        // are still encoded.
        if (!characters) {
            encoding.brokenText = true;
            continue;
        }
        for (char32_t c : *characters) {
            // A carriage return is skipped before the style check, so a run holding only carriage
            // returns emits no style byte.
            if (c == U'\r') continue;
            // The style byte is emitted before the first character and again only on a change.
            // Normal "AB" followed by wide "C" gives 3,'A','B',1,'C', which is 5 bytes. Empty runs
            // and same-style neighbours add nothing.
            if (!current || *current != run.style) {
                current = run.style;
                encoding.bytes.push_back(static_cast<char>(StyleByte(run.style)));
            }
            const std::optional<unsigned char> byte = HeaderByte(c);
            // Only the first refused character is recorded. Each refused character still takes one
            // '?' byte, so the count stays one byte per character.
            if (!byte && encoding.refusedChar.empty()) AppendUtf8(c, encoding.refusedChar);
            encoding.bytes.push_back(static_cast<char>(byte.value_or('?')));
        }
    }
    return encoding;
}

}  // namespace

CRgb StyleColour(PrintStyle style) {
    switch (style) {
        case PrintStyle::Wide: return {110, 108, 0};
        case PrintStyle::Condensed: return {0, 0, 255};
        case PrintStyle::Normal: return {0, 0, 0};
    }
    return {};
}

StyledText HeaderRunsOf(std::string_view bytes) {
    StyledText runs;
    PrintStyle style = PrintStyle::Normal;
    for (char raw : bytes) {
        const auto b = static_cast<unsigned char>(raw);
        // Bytes after a 0 are ignored.
        if (b == 0) break;
        // Style bytes leave no trace in the runs, so repeated or unused style bytes are lost. This
        // is why HeaderBytesForSave compares runs rather than bytes.
        if (b == kWideByte || b == kCondensedByte || b == kNormalByte) {
            style = b == kWideByte        ? PrintStyle::Wide
                    : b == kCondensedByte ? PrintStyle::Condensed
                                          : PrintStyle::Normal;
            continue;
        }
        // A run is opened only for a character, and only when the style differs, so runs are never
        // empty and neighbours never share a style.
        if (runs.empty() || runs.back().style != style) runs.push_back(CStyledRun{style, {}});
        const std::optional<char32_t> c = b == kLineBreakByte ? U'\n' : MazoviaCharacter(b);
        // A byte without a Mazovia character becomes base+byte, which HeaderByte maps back to the
        // same byte.
        AppendUtf8(c.value_or(kKeptHeaderByteBase + b), runs.back().text);
    }
    return runs;
}

StyledText NormalisedRuns(const StyledText& runs) {
    StyledText merged;
    for (const CStyledRun& run : runs) {
        std::string text;
        for (char c : run.text) {
            if (c != '\r') text.push_back(c);
        }
        // The empty check comes after the carriage returns are removed, so a run made only of them
        // vanishes and does not split two runs of one style.
        if (text.empty()) continue;
        if (!merged.empty() && merged.back().style == run.style) {
            merged.back().text += text;
        } else {
            merged.push_back(CStyledRun{run.style, std::move(text)});
        }
    }
    return merged;
}

CChecked<std::string> HeaderBytesOf(const StyledText& runs) {
    CEncoding encoding = Encode(runs);
    if (encoding.brokenText || !encoding.refusedChar.empty()) {
        return CInputError{kPrintHeaderEditId, IDS_CHARACTER_NOT_IN_CODE_PAGE, MessageIcon::Warning, 0,
                           encoding.refusedChar};
    }
    if (encoding.bytes.size() > static_cast<std::size_t>(kPrintHeaderMaxBytes)) {
        return CInputError{kPrintHeaderEditId, IDS_HEADER_TOO_LONG, MessageIcon::Warning, kPrintHeaderMaxBytes, {}};
    }
    return std::move(encoding.bytes);
}

int HeaderByteCount(const StyledText& runs) { return static_cast<int>(Encode(runs).bytes.size()); }

CChecked<std::string> HeaderBytesForSave(const StyledText& edited, std::string_view bytesRead) {
    // The bytes read are cut at their first 0 byte, if there is one.
    const std::string_view read = bytesRead.substr(0, bytesRead.find('\0'));
    // Read bytes longer than 48 are never written back as they are. They go through HeaderBytesOf,
    // which then refuses them.
    if (read.size() <= static_cast<std::size_t>(kPrintHeaderMaxBytes) && NormalisedRuns(edited) == HeaderRunsOf(read)) {
        return std::string(read);
    }
    return HeaderBytesOf(edited);
}

}  // namespace koral
