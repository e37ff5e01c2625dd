/*
 * Turns the outcome of starting the desktop opener into the link control's result number. A start
 * error maps through the error number and an ended opener through its exit status. A failure
 * result becomes a localized message.
 */
#include "app/LinkOpening.h"

#include <cerrno>

#include "resources/StringTable.h"

namespace koral {

std::vector<std::string> OpenerArguments(std::string_view opener, std::string_view target) {
    return {std::string(opener), std::string(target)};
}

// Any error number not listed here counts as out of resources (0), which is still a failure.
int OpenResultOfStartError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return kOpenFileNotFound;
        case EACCES:
        case EPERM: return kOpenAccessDenied;
        case ENOMEM: return kOpenOutOfMemory;
        case ENOEXEC:
        case ELIBBAD: return kOpenInvalidProgram;
        default: return kOpenOutOfResources;
    }
}

// Exit status 1, 4 and any other unlisted status all give kOpenAssociationInvalid.
int OpenResultOfExit(const ChildExit& exit) {
    // Killed: whatever it was doing did not happen.
    if (exit.signalled) return kOpenOutOfResources;
    switch (exit.status) {
        case 0: return kOpenSucceeded;
        case 2: return kOpenFileNotFound;
        case 3: return kOpenNoAssociation;
        default: return kOpenAssociationInvalid;
    }
}

std::string HyperlinkFailureMessage(int result, UiLanguage language) {
    std::string reason(HyperlinkFailureReason(result, language));
    // Only the unknown reason carries a number.
    const std::size_t at = reason.find("%d");
    if (at != std::string::npos) reason.replace(at, 2, std::to_string(result));
    return std::string(TextOf(IDS_HYPERLINK_FAILED, language)) + reason;
}

}  // namespace koral
