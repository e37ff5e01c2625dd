// The rules of choosing a port: the choice the user makes in the port dialog,
// how the dialog shows and reads its lists, and when a new choice means the
// port must be replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/StringTable.h"

namespace koral {

inline constexpr int kPortKindCom = 0;
inline constexpr int kPortKindUsb = 1;
// Any other kind: no port.
inline constexpr int kPortKindNone = -1;

struct PortChoice {
    int kind = kPortKindNone;
    int number = 0;      // COM number, 0 = none
    std::string serial;  // USB serial number, empty = any matching panel
    friend bool operator==(const PortChoice&, const PortChoice&) = default;
};

// A new choice that names no other port than the old one leaves the port as
// it is: number 0 or the old number, the same serial number, the same kind.
bool ChoiceUnchanged(const PortChoice& oldChoice, const PortChoice& newChoice);

// The port name of an entry: the text before the first blank, or all of it.
std::string_view ComEntryPortName(std::string_view entry);
// The entry to preselect for COM `number`: the first whose port name is
// "COM<number>"; none for number 0 or when no entry matches.
std::optional<std::size_t> ComEntryToSelect(const std::vector<std::string>& entries, int number);
// The COM number an entry names: leading blanks dropped, then the decimal
// number from the fourth character on; none when it is not above 0.
std::optional<int> ComNumberOfEntry(std::string_view entry);

// The current-port line of the dialog in the interface language.
std::string CurrentPortLine(int kind, int number, const std::string& serial, UiLanguage language);

// Which controls of the dialog are enabled for the radio buttons and the
// serial-number check box.
struct PortDialogEnabling {
    bool serialCheck = false;
    bool comList = false;
    bool usbList = false;
    friend bool operator==(const PortDialogEnabling&, const PortDialogEnabling&) = default;
};
PortDialogEnabling EnablingFor(bool comChecked, bool usbChecked, bool serialTicked);

// What OK reads from the dialog's state; none when no port was chosen (the
// dialog then says so and stays open).
struct PortDialogState {
    bool comChecked = false;
    bool usbChecked = false;
    bool serialTicked = false;
    std::string comText;  // text of the COM list
    std::string usbText;  // text of the USB list
};
std::optional<PortChoice> ReadPortDialog(const PortDialogState& state);

}  // namespace koral
