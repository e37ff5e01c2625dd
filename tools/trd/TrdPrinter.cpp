#include "TrdPrinter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace koral::trd {
namespace {

constexpr const char* kUsage = "usage: koral-trd [--raw] FILE...\n";

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    bytes = std::move(text).str();
    return true;
}

}  // namespace

std::string CsvLine(const BinaryRecord& record) {
    const RecordTime& t = record.time;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string line = stamp;
    for (const BinaryGroup& g : record.groups) {
        line += ',' + std::to_string(g.device) + ',' + std::to_string(g.serial) + ',' + std::to_string(g.channel) +
                ',' + g.value;
    }
    return line;
}

std::string HexLine(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
    }
    return line;
}

bool PrintFile(std::string_view name, std::string_view bytes, bool raw, std::ostream& out, std::ostream& err) {
    bool sound = true;
    for (const ReadRecord& read : ReadBinaryRecords(bytes)) {
        if (raw) {
            out << HexLine(read.plain) << '\n';
        } else if (read.sound) {
            out << CsvLine(read.record) << '\n';
        }
        if (!read.sound) {
            sound = false;
            err << name << ": offset " << read.offset << ": " << read.problem << " (" << read.length << " bytes)\n";
        }
    }
    return sound;
}

int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    bool raw = false;
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument == "--raw") {
            raw = true;
        } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
            err << "koral-trd: unknown option " << argument << '\n' << kUsage;
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        err << kUsage;
        return 2;
    }
    bool allSound = true;
    for (const std::string& path : files) {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            err << path << ": cannot be read\n";
            allSound = false;
            continue;
        }
        allSound = PrintFile(path, bytes, raw, out, err) && allSound;
    }
    out.flush();
    return allSound ? 0 : 1;
}

}  // namespace koral::trd
