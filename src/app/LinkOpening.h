// What opening a link or a file through the desktop's opener comes to: the
// opener's arguments, the result number the link control judges it by (above
// 32 for success, else the number of the reason shown), and the message of a
// failure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/ChildProcess.h"
#include "resources/StringTable.h"

namespace koral {

// The result of an opening that worked.
inline constexpr int kOpenSucceeded = 33;
// Results of a failure, by the reason texts they name.
inline constexpr int kOpenOutOfResources = 0;
inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenAccessDenied = 5;
inline constexpr int kOpenOutOfMemory = 8;
inline constexpr int kOpenInvalidProgram = 11;
inline constexpr int kOpenAssociationInvalid = 27;
inline constexpr int kOpenNoAssociation = 31;

constexpr bool OpenSucceeded(int result) { return result > 32; }

// The opener's argument vector for `target`.
std::vector<std::string> OpenerArguments(std::string_view opener, std::string_view target);

// No opener was found on PATH: nothing on this desktop opens links.
constexpr int OpenResultWithoutOpener() { return kOpenNoAssociation; }
// The opener could not be started (the error number of the attempt).
int OpenResultOfStartError(int error);
// The opener ended: its exit status 0 is success, 2 a missing file, 3 no
// program for this kind of target, 4 the program for it failed.
int OpenResultOfExit(const ChildExit& exit);

// "Unable to open hyperlink:\n\n" and the reason of `result`, in `language`.
std::string HyperlinkFailureMessage(int result, UiLanguage language);

}  // namespace koral
