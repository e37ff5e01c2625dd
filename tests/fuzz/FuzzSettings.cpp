// Feeds arbitrary bytes to the settings rules that read what the panel sent
// (the print header, the modem texts) or what a user typed or pasted (the
// number edits, the texts written back). The first input byte picks the
// rule; each rule also checks that what it reads back writes out the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/CodePages.h"
#include "settings/ModemSettings.h"
#include "settings/NumberText.h"
#include "settings/PanelTexts.h"
#include "settings/PrintHeader.h"
#include "settings/Secrets.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void PrintHeader(std::string_view bytes) {
    const koral::StyledText runs = koral::HeaderRunsOf(bytes);
    const std::string_view read = bytes.substr(0, bytes.find('\0'));
    const koral::CChecked<std::string> saved = koral::HeaderBytesForSave(runs, read);
    if (read.size() <= static_cast<std::size_t>(koral::kPrintHeaderMaxBytes)) {
        Check(saved.Ok() && saved.Value() == read);  // an unchanged save writes the bytes read
    }
    const koral::CChecked<std::string> rewritten = koral::HeaderBytesOf(runs);
    if (rewritten.Ok()) Check(koral::HeaderRunsOf(rewritten.Value()) == runs);
    koral::HeaderByteCount(runs);
}

void ModemText(std::string_view bytes) {
    const std::string utf8 = koral::Windows1250ToUtf8(bytes);
    const koral::CPanelBytes back = koral::Utf8ToWindows1250(utf8);
    Check(back.ok && back.bytes == bytes.substr(0, bytes.find('\0')));
    koral::ModemTextForPanel(koral::ModemTextForEdit(bytes), koral::kModemLongTextLength, koral::kModemLongTextSent, 0);
}

void TypedText(std::string_view text) {
    const koral::CNumberText number = koral::ParseNumberText(text, 1, ",");
    if (number.valid) Check(koral::ParseNumberText(number.text, 1, ",").text == number.text);
    koral::ParseNumberText(text, 0, ".");
    koral::ParseIntegerText(text);
    koral::ModemPortOf(text);
    koral::PinOf(text);
    koral::PapPasswordOf(text);
    koral::HeaderBytesOf({{koral::PrintStyle::Wide, std::string(text)}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: PrintHeader(rest); break;
        case 1: ModemText(rest); break;
        default: TypedText(rest); break;
    }
    return 0;
}
