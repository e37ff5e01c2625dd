/*
 * Keeps one recording file open for appending, under an exclusive lock so that no second holder of
 * that lock writes to it. Open creates or opens the file, refuses anything but a plain file and
 * takes the lock. Write appends and takes back a partial write, Sync flushes only after a change,
 * and Close syncs before it closes. Each failure leaves its errno in m_error.
 */
#include "record/RecordFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koral {
namespace {

int OpenCreating(const std::string& path, bool& existed) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY;
    // Twice at most: the file may vanish between the two calls.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Exclusive creation tells for certain whether the file is new; if it already exists, it
        // is opened without O_CREAT.
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            existed = false;
            return fd;
        }
        if (errno != EEXIST) return -1;
        fd = ::open(path.c_str(), kFlags);
        if (fd >= 0) {
            existed = true;
            return fd;
        }
        if (errno != ENOENT) return -1;
    }
    return -1;
}

}  // namespace

CRecordFile::~CRecordFile() { Close(); }

bool CRecordFile::Open(const std::string& path) {
    Close();
    m_error = 0;
    bool existed = false;
    const int fd = path.empty() ? -1 : OpenCreating(path, existed);
    if (fd < 0) {
        m_error = path.empty() ? ENOENT : errno;
        return false;
    }
    // Only a plain file: a pipe or a device could block the window's thread.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        m_error = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // Non-blocking: if another open of the file holds the lock, this fails at once instead of
    // waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_existed = existed;
    return true;
}

void CRecordFile::Close() {
    Sync();
    if (m_fd >= 0) ::close(m_fd);  // releases the lock
    m_fd = -1;
    m_path.clear();
    m_existed = false;
}

bool CRecordFile::Truncate() {
    if (m_fd < 0) return false;
    // Set before the call, so the next Sync flushes even after a failed truncate.
    m_unsynced = true;
    if (::ftruncate(m_fd, 0) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool CRecordFile::Write(std::string_view bytes) {
    if (m_fd < 0) return false;
    // Every write goes to the end of the file, and that end offset is kept so a partial write can
    // be cut back.
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    if (before < 0) {
        m_error = errno;
        return false;
    }
    ssize_t written = 0;
    do {
        written = ::write(m_fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written >= 0 && static_cast<std::size_t>(written) == bytes.size()) {
        m_error = 0;
        m_unsynced = m_unsynced || !bytes.empty();
        return true;
    }
    // A short write that sets no errno counts as ENOSPC.
    m_error = written < 0 ? errno : ENOSPC;
    // Part of a record would spoil every record after it: take it back.
    if (written > 0 && ::ftruncate(m_fd, before) != 0) m_error = errno;
    return false;
}

bool CRecordFile::Sync() {
    if (m_fd < 0 || !m_unsynced) return true;
    int result = 0;
    do {
        result = ::fdatasync(m_fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        m_error = errno;
        return false;
    }
    m_unsynced = false;
    return true;
}

}  // namespace koral
