// The print header: up to 48 bytes in the printer's code page (Mazovia for
// the Polish letters), with bytes 1, 2, 3 switching the print style and 16
// breaking the line; shown in the editor as runs of styled text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsResult.h"

namespace koral {

inline constexpr int kPrintHeaderMaxBytes = 48;
inline constexpr int kPrintHeaderEditId = 1145;

enum class PrintStyle { Normal, Condensed, Wide };  // "A B C", "ABC", "A   B   C"
inline constexpr std::array<PrintStyle, 3> kAllPrintStyles = {PrintStyle::Normal, PrintStyle::Condensed,
                                                              PrintStyle::Wide};

// The colour the editor shows a style in (black, blue, a dark olive: each
// reads at 4.5:1 or more on white); the style itself is a property of the
// text.
struct CRgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const CRgb&) const = default;
};
CRgb StyleColour(PrintStyle style);

// A header byte that the editor cannot show as a character (a control byte,
// or a byte that is neither printable ASCII nor a Polish letter) stands in
// the text as this private-use character plus the byte, so it is kept and
// written back unchanged.
inline constexpr char32_t kKeptHeaderByteBase = 0xE000;

// Text in one style; UTF-8, "\n" for a line break.
struct CStyledRun {
    PrintStyle style = PrintStyle::Normal;
    std::string text;

    bool operator==(const CStyledRun&) const = default;
};

using StyledText = std::vector<CStyledRun>;

// The header bytes as styled text. The style starts normal; a 0 byte ends
// the header. Runs are merged and never empty.
StyledText HeaderRunsOf(std::string_view bytes);

// Adjacent runs of one style merged, empty runs dropped, carriage returns
// left out.
StyledText NormalisedRuns(const StyledText& runs);

// The header bytes of styled text: a style byte before the first character
// and at each change of style, 16 for a line break, carriage returns left
// out. Refused when a character has no byte in the printer's code page
// (message 7102) or the bytes exceed 48 (message 7105).
CChecked<std::string> HeaderBytesOf(const StyledText& runs);

// The bytes the styled text takes, style bytes and line breaks included (a
// character that would be refused counts one): the editor's live count.
int HeaderByteCount(const StyledText& runs);

// What OK writes: the bytes read, unchanged, when the editor holds exactly
// what they showed (so redundant style bytes survive an unchanged save);
// otherwise the bytes of the edited text.
CChecked<std::string> HeaderBytesForSave(const StyledText& edited, std::string_view bytesRead);

}  // namespace koral
