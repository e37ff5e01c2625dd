#include "link/PortChoice.h"

#include <cstdio>

namespace koral {

bool ChoiceUnchanged(const PortChoice& oldChoice, const PortChoice& newChoice) {
    return (newChoice.number == 0 || newChoice.number == oldChoice.number) && newChoice.serial == oldChoice.serial &&
           newChoice.kind == oldChoice.kind;
}

std::string_view ComEntryPortName(std::string_view entry) {
    const auto blank = entry.find(' ');
    return blank == std::string_view::npos ? entry : entry.substr(0, blank);
}

std::optional<std::size_t> ComEntryToSelect(const std::vector<std::string>& entries, int number) {
    if (number <= 0) return std::nullopt;
    const std::string wanted = "COM" + std::to_string(number);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (ComEntryPortName(entries[i]) == wanted) return i;
    }
    return std::nullopt;
}

std::optional<int> ComNumberOfEntry(std::string_view entry) {
    const auto first = entry.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    entry.remove_prefix(first);
    if (entry.size() <= 3) return std::nullopt;
    long long number = 0;
    for (std::size_t i = 3; i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; ++i) {
        number = number * 10 + (entry[i] - '0');
        if (number > 1'000'000) return std::nullopt;  // no port has such a number
    }
    if (number <= 0) return std::nullopt;
    return static_cast<int>(number);
}

std::string CurrentPortLine(int kind, int number, const std::string& serial, UiLanguage language) {
    auto fill = [](std::string_view format, const std::string& value) {
        std::string text(format);
        for (std::string_view conversion : {"%d", "%s"}) {
            const auto at = text.find(conversion);
            if (at != std::string::npos) return text.replace(at, conversion.size(), value);
        }
        return text;
    };
    if (kind == kPortKindUsb) {
        return serial.empty() ? std::string(TextOf(IDS_CURRENT_PORT_USB_ANY, language))
                              : fill(TextOf(IDS_CURRENT_PORT_USB, language), serial);
    }
    if (kind == kPortKindCom) {
        return number > 0 ? fill(TextOf(IDS_CURRENT_PORT_COM, language), std::to_string(number)) : std::string();
    }
    return std::string(TextOf(IDS_NO_PORT_IN_USE, language));
}

PortDialogEnabling EnablingFor(bool comChecked, bool usbChecked, bool serialTicked) {
    if (usbChecked && !comChecked) return {true, false, serialTicked};
    return {false, comChecked, false};
}

std::optional<PortChoice> ReadPortDialog(const PortDialogState& state) {
    if (state.usbChecked) return PortChoice{kPortKindUsb, 0, state.serialTicked ? state.usbText : std::string()};
    if (!state.comChecked) return std::nullopt;
    const auto number = ComNumberOfEntry(state.comText);
    if (!number) return std::nullopt;
    return PortChoice{kPortKindCom, *number, std::string()};
}

}  // namespace koral
