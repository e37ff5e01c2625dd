#include "trend/TrendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "record/ByteScrambler.h"

namespace koral {
namespace {

constexpr std::size_t kStampLength = 14;
constexpr std::size_t kReadChunk = 1 << 20;

bool EndsWithTrd(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view tail = path.substr(path.size() - 4);
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 't' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'r' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 'd';
}

class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

TrendFileKind DetectTrendFileKind(std::string_view path, std::string_view firstBytes) {
    if (EndsWithTrd(path)) return TrendFileKind::Binary;
    // Decided as soon as a byte cannot start a binary record, so a short
    // foreign file is read (and refused) as text instead of waiting for more.
    const std::string plain = DescrambleBytes(firstBytes.substr(0, kStampLength + 1));
    for (std::size_t i = 0; i < plain.size() && i < kStampLength; ++i) {
        if (plain[i] < '0' || plain[i] > '9') return TrendFileKind::Text;
    }
    if (plain.size() < kStampLength + 1) return TrendFileKind::Unknown;
    return plain[kStampLength] == '$' ? TrendFileKind::Binary : TrendFileKind::Text;
}

CTrendFile::CTrendFile(std::string path, DateOrder preferredOrder, CTrendTimeZone zone)
    : m_path(std::move(path)), m_preferredOrder(preferredOrder), m_zone(std::move(zone)) {
    Restart();
}

void CTrendFile::Restart(std::optional<DateOrder> decidedOrder) {
    m_kind = EndsWithTrd(m_path) ? TrendFileKind::Binary : TrendFileKind::Unknown;
    m_table.Clear();
    m_text = std::make_unique<CTextTrendReader>(m_preferredOrder, m_zone, decidedOrder);
    m_binary = std::make_unique<CBinaryTrendReader>(m_zone);
    m_start.clear();
    m_offset = 0;
}

TrendReadReport CTrendFile::Report() const {
    TrendReadReport report = m_kind == TrendFileKind::Binary ? m_binary->Report() : m_text->Report();
    if (m_fileProblem != TrendRefusal::None) {
        report.refusal = m_fileProblem;
        report.refusedAt = 0;
    }
    return report;
}

void CTrendFile::Feed(std::string_view bytes) {
    if (m_kind == TrendFileKind::Unknown) {
        m_start.append(bytes);
        m_kind = DetectTrendFileKind(m_path, m_start);
        if (m_kind == TrendFileKind::Unknown) return;
        const std::string start = std::move(m_start);
        m_start.clear();
        Feed(start);
        return;
    }
    if (m_kind == TrendFileKind::Binary) {
        m_binary->Feed(bytes, m_table);
    } else {
        m_text->Feed(bytes, m_table);
    }
}

bool CTrendFile::Poll() {
    // O_NONBLOCK: opening a pipe someone named must not wait for a writer.
    CFileDescriptor fd(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        m_fileProblem = TrendRefusal::CannotOpen;
        return false;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_fileProblem = TrendRefusal::NotPlainFile;
        return false;
    }
    m_fileProblem = TrendRefusal::None;
    bool changed = false;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const bool replaced = m_offset > 0 && (static_cast<std::uint64_t>(info.st_dev) != m_device ||
                                           static_cast<std::uint64_t>(info.st_ino) != m_inode);
    if (replaced || size < m_offset) {
        Restart();
        changed = true;
    }
    m_device = static_cast<std::uint64_t>(info.st_dev);
    m_inode = static_cast<std::uint64_t>(info.st_ino);
    if (Report().Refused()) return changed;

    const std::size_t before = m_table.Size();
    if (!ReadUpTo(fd.Get(), size)) {
        // A date decided the order of day and month against what was read.
        Restart(m_text->RereadWith());
        ReadUpTo(fd.Get(), size);
        changed = true;
    }
    if (m_kind == TrendFileKind::Text) m_text->RequireHeader();
    return changed || m_table.Size() != before;
}

bool CTrendFile::ReadUpTo(int fd, std::uint64_t size) {
    std::string chunk(kReadChunk, '\0');
    bool reserved = false;
    while (m_offset < size) {
        const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(m_offset));
        if (got <= 0) break;
        m_offset += static_cast<std::uint64_t>(got);
        Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        if (!reserved && m_offset < size && m_table.Size() > 0) {
            // The records of the first piece tell about how many the rest
            // holds: room for them at once spares copying the columns.
            reserved = true;
            const double perByte = static_cast<double>(m_table.Size()) / static_cast<double>(m_offset);
            m_table.Reserve(m_table.Size() +
                            static_cast<std::size_t>(static_cast<double>(size - m_offset) * perByte * 1.01) + 16);
        }
        if (m_kind == TrendFileKind::Text && m_text->RereadWith()) return false;
        if (Report().Refused()) break;
    }
    return true;
}

void CTrendFile::Finish() {
    if (m_kind == TrendFileKind::Unknown) {
        // Too short to tell: a few bytes of text.
        m_kind = TrendFileKind::Text;
        const std::string start = std::move(m_start);
        m_start.clear();
        Feed(start);
    }
    if (m_kind == TrendFileKind::Binary) {
        m_binary->Finish(m_table);
        return;
    }
    m_text->Finish(m_table);
    if (const std::optional<DateOrder> order = m_text->RereadWith()) {
        // The unfinished last line decided the order of day and month.
        Restart(order);
        Poll();
        m_text->Finish(m_table);
    }
}

}  // namespace koral
