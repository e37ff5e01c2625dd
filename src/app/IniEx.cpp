#include "app/IniEx.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koral {
namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads a whole regular file; false when it is not one, too big or unreadable.
bool ReadWholeFile(int fd, std::string& content) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (static_cast<unsigned long long>(info.st_size) > CIniEx::kMaxFileSize) return false;
    content.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > CIniEx::kMaxFileSize) return false;  // grew while read
    }
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a save replaces: the target of a symbolic link, so that the link stays.
std::string SaveTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

}  // namespace

int AtoiConversion(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            magnitude = limit;  // stays at the end of the range; further digits change nothing
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

unsigned UnsignedConversion(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && text[i] == '-') return static_cast<unsigned>(AtoiConversion(text));
    if (i < text.size() && text[i] == '+') ++i;
    unsigned long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > UINT_MAX) value = UINT_MAX;
    }
    return static_cast<unsigned>(value);
}

std::string ProgramFolder(std::string_view programName) {
    const std::size_t slash = programName.rfind('/');
    if (slash != std::string_view::npos) return std::string(programName.substr(0, slash));
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

CIniEx::~CIniEx() {
    if (m_autoSave) Save();
}

bool CIniEx::OpenInProgramFolder(std::string_view fileName, bool autoSave, bool create, bool caseInsensitive,
                                 std::string_view programName) {
    std::string path = ProgramFolder(programName);
    path += '/';
    path += fileName;
    return Open(std::move(path), autoSave, create, caseInsensitive);
}

bool CIniEx::Open(std::string path, bool autoSave, bool create, bool caseInsensitive) {
    if (IsOpen()) Save();
    Clear();
    m_autoSave = autoSave;
    m_caseInsensitive = caseInsensitive;

    // Read and write first (creating when asked); a file that may only be
    // read is still read, and protected from the save by its permissions.
    // Never blocks on a pipe or a device: those are refused below.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0), 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) return false;
    FileDescriptor file(fd);
    std::string content;
    if (!ReadWholeFile(file.Get(), content)) return false;
    Parse(content);
    m_path = std::move(path);
    return true;
}

void CIniEx::ReadText(std::string_view text, bool caseInsensitive) {
    Clear();
    m_caseInsensitive = caseInsensitive;
    Parse(text);
}

void CIniEx::Clear() {
    m_path.clear();
    m_sections.clear();
    m_sections.emplace_back();  // the nameless section of the lines before the first header
    m_modified = false;
}

void CIniEx::Parse(std::string_view text) {
    // A byte order mark that an editor may have put first is not part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    std::size_t current = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            Section section;
            section.headerName = std::string(line.substr(1, line.size() - 2));
            m_sections.push_back(std::move(section));
            current = m_sections.size() - 1;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            Append(m_sections[current], std::string(line), std::string());
        } else {
            Append(m_sections[current], std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        }
    }
}

void CIniEx::Append(Section& section, std::string key, std::string value) {
    // A section gets its name with its first key: a header with nothing under
    // it is never found and is not written back.
    if (section.keys.empty()) section.name = section.headerName;
    section.keys.push_back(std::move(key));
    section.values.push_back(std::move(value));
}

bool CIniEx::NamesEqual(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    if (!m_caseInsensitive) return a == b;
    // Letters A-Z fold; every other byte, each byte of a multibyte UTF-8
    // character included, must match exactly.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

const CIniEx::Section* CIniEx::FindSection(std::string_view name) const {
    for (const Section& section : m_sections) {
        if (NamesEqual(section.name, name)) return &section;
    }
    return nullptr;
}

CIniEx::Section* CIniEx::FindSection(std::string_view name) {
    return const_cast<Section*>(static_cast<const CIniEx*>(this)->FindSection(name));
}

int CIniEx::FindKey(const Section& section, std::string_view key, bool caseInsensitive) {
    for (int i = static_cast<int>(section.keys.size()) - 1; i >= 0; --i) {
        const std::string& candidate = section.keys[static_cast<std::size_t>(i)];
        if (candidate.size() != key.size()) continue;
        bool equal = true;
        for (std::size_t k = 0; k < key.size() && equal; ++k) {
            equal = caseInsensitive ? FoldAscii(candidate[k]) == FoldAscii(key[k]) : candidate[k] == key[k];
        }
        if (equal) return i;
    }
    return -1;
}

std::string CIniEx::GetValue(std::string_view sectionName, std::string_view key, std::string_view defaultValue) const {
    const Section* section = FindSection(sectionName);
    if (section == nullptr) return std::string(defaultValue);
    const int index = FindKey(*section, key, m_caseInsensitive);
    if (index < 0) return std::string(defaultValue);
    std::string value = section->values[static_cast<std::size_t>(index)];
    const std::size_t semicolon = value.rfind(';');
    if (semicolon != std::string::npos) value.resize(semicolon);
    return value;
}

int CIniEx::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return AtoiConversion(GetValue(section, key, std::to_string(defaultValue)));
}

unsigned CIniEx::GetUInt(std::string_view section, std::string_view key, unsigned defaultValue) const {
    return UnsignedConversion(GetValue(section, key, std::to_string(defaultValue)));
}

void CIniEx::SetValue(std::string_view sectionName, std::string_view key, std::string_view text) {
    text = text.substr(0, text.find('\n'));
    // A lookup cuts a value at its last ";": a value holding one is stored
    // with a ";" after it, so that what is read back is the whole value.
    std::string value(text);
    if (value.find(';') != std::string::npos) value += ';';
    Section* section = FindSection(sectionName);
    if (section == nullptr) {
        Section added;
        added.name = std::string(sectionName);
        added.headerName = added.name;
        m_sections.push_back(std::move(added));
        section = &m_sections.back();
        m_modified = true;
    }
    const int index = FindKey(*section, key, m_caseInsensitive);
    if (index >= 0) {
        std::string& old = section->values[static_cast<std::size_t>(index)];
        // Values compare exactly: on this system a path that differs only in
        // letter case names another file.
        if (old != value) {
            old = std::move(value);
            m_modified = true;
        }
        return;
    }
    Append(*section, std::string(key), std::move(value));
    m_modified = true;
}

void CIniEx::SetInt(std::string_view section, std::string_view key, int value) {
    SetValue(section, key, std::to_string(value));
}

void CIniEx::SetUInt(std::string_view section, std::string_view key, unsigned value) {
    SetValue(section, key, std::to_string(value));
}

std::string CIniEx::ToText() const {
    std::string text;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.keys.empty()) continue;  // a header without keys vanishes
        // Every section but the lines before the first header gets its header
        // back, also "[]": without it its keys would join the section above.
        if (s > 0) {
            text += '[';
            text += section.name;
            text += "]\r\n";
        }
        for (std::size_t i = 0; i < section.keys.size(); ++i) {
            const std::string& key = section.keys[i];
            const std::string& value = section.values[i];
            text += key;
            // "=" after every key, and before a value that had no key: "=[LOG]"
            // written as "[LOG]" would come back as a section header.
            if (!key.empty() || !value.empty()) text += '=';
            text += value;
            text += "\r\n";
        }
    }
    return text;
}

std::vector<std::string> CIniEx::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections) names.push_back(section.name);
    return names;
}

bool CIniEx::SaveInPlace(const std::string& target) const {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (file.Get() < 0) return false;
    bool written = WriteAll(file.Get(), ToText());
    written = written && ::fsync(file.Get()) == 0;
    return file.Close() && written;
}

bool CIniEx::Save() {
    if (!m_modified) return true;
    if (m_path.empty()) return false;  // nothing was read, so nothing may be replaced

    const std::string target = SaveTarget(m_path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A file the user made read-only stays as it is, although the folder
    // would let us replace it.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0666;

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // The folder takes no new file, but the file itself may be writable:
        // rewrite it where it is, as a plain save would.
        if (!exists || !SaveInPlace(target)) return false;
        m_modified = false;
        return true;
    }
    FileDescriptor file(fd);

    bool written = WriteAll(file.Get(), ToText());
    if (written && exists) written = ::fchmod(file.Get(), mode) == 0 || errno == EPERM;
    written = written && ::fsync(file.Get()) == 0;
    written = file.Close() && written;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    m_modified = false;
    return true;
}

}  // namespace koral
