// Writes the English translation source (Qt Linguist .ts) from the program's
// string table, menu table and dialog texts, so the English interface and the
// tables can never drift apart. lrelease turns it into koral_en.qm.
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "resources/DialogTexts.h"
#include "resources/MenuTable.h"
#include "resources/StringTable.h"

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

class TsWriter {
public:
    explicit TsWriter(std::FILE* out) : m_out(out) {}

    void Message(std::string_view source, std::string_view comment, std::string_view translation) {
        if (!m_seen.emplace(std::string(source), std::string(comment)).second) return;
        std::fprintf(m_out,
                     "    <message>\n        <source>%s</source>\n        <comment>%s</comment>\n"
                     "        <translation>%s</translation>\n    </message>\n",
                     Escape(source).c_str(), Escape(comment).c_str(), Escape(translation).c_str());
    }

private:
    std::FILE* m_out;
    std::set<std::pair<std::string, std::string>> m_seen;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ts\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                 "<TS version=\"2.1\" language=\"en\" sourcelanguage=\"pl\">\n<context>\n    <name>Koral</name>\n");
    TsWriter writer(out);
    for (const koral::StringEntry& entry : koral::AllStrings()) {
        writer.Message(entry.polish, std::to_string(entry.id), entry.english);
    }
    for (const koral::MenuTitle& title : koral::MenuTitles()) writer.Message(title.polish, "menu", title.english);
    for (const koral::MenuEntry& entry : koral::MenuEntries()) writer.Message(entry.polish, "menu", entry.english);
    for (const koral::DialogText& text : koral::AllDialogTexts()) writer.Message(text.polish, "dialog", text.english);
    std::fprintf(out, "</context>\n</TS>\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
