#include "link/SerialCore.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "link/ComPortNames.h"
#include "link/LinkErrors.h"
#include "link/TermiosSettings.h"

namespace koral {

namespace {

using Clock = std::chrono::steady_clock;

// Errors of a modem-line request that a device without modem lines (a
// pseudo-terminal) gives; such a request counts as done.
bool IsUnsupportedRequest(int error) { return error == ENOTTY || error == EINVAL || error == ENOSYS; }

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before it; -1 for no deadline.
int RemainingMs(bool limited, Clock::time_point deadline) {
    if (!limited) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the descriptor is ready for `events` or the time is up.
// Returns 0 when ready, ERROR_TIMEOUT when the time is up, EIO when the
// device has hung up, or the errno value of a failing poll.
int WaitReady(int fd, short events, bool limited, Clock::time_point deadline) {
    for (;;) {
        const int waitMs = RemainingMs(limited, deadline);
        if (waitMs == 0) {
            return ERROR_TIMEOUT;
        }
        pollfd request{fd, events, 0};
        const int ready = poll(&request, 1, waitMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (ready == 0) {
            continue;  // the next round sees the time is up
        }
        if ((request.revents & (POLLHUP | POLLERR)) != 0) {
            return EIO;  // the device has hung up or failed
        }
        if ((request.revents & events) != 0) {
            return 0;
        }
        return (request.revents & POLLNVAL) != 0 ? EBADF : EIO;
    }
}

}  // namespace

CSerialCore::~CSerialCore() { CloseDescriptor(); }

void CSerialCore::CloseDescriptor() {
    if (m_hComm >= 0) {
        // The exclusive mode belongs to the device, not to this descriptor:
        // while anyone else keeps the device open (a pseudo-terminal's
        // server does) it would outlive the close and lock everyone out.
        ioctl(m_hComm, TIOCNXCL);
        ::close(m_hComm);
    }
    m_hComm = -1;
    m_readTimeout = -1;
    m_writeTimeout = -1;
}

int CSerialCore::Open(int portNumber) {
    CloseDescriptor();
    const std::string device = ResolveComDevice(portNumber);
    if (device.empty()) {
        return ENOENT;
    }
    return OpenDevice(device);
}

int CSerialCore::OpenDevice(const std::string& device) {
    CloseDescriptor();
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    if (!isatty(fd)) {
        ::close(fd);
        return ENOTTY;
    }
    // One program at a time: the lock keeps out other programs that lock
    // their ports, the exclusive mode any other opening of the device.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return error;
    }
    ioctl(fd, TIOCEXCL);
    m_hComm = fd;
    return 0;
}

int CSerialCore::Close() {
    if (m_hComm >= 0) {
        SetModemLines(TIOCM_DTR | TIOCM_RTS, false);
        tcflush(m_hComm, TCIOFLUSH);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kClosePauseMs));
    CloseDescriptor();
    return 0;
}

int CSerialCore::SetModemLines(int lines, bool raise) {
    if (ioctl(m_hComm, raise ? TIOCMBIS : TIOCMBIC, &lines) != 0 && !IsUnsupportedRequest(errno)) {
        return errno;
    }
    return 0;
}

int CSerialCore::SetTimeouts(int readMs, int writeMs) {
    if (readMs == m_readTimeout && writeMs == m_writeTimeout) {
        return 0;
    }
    if (readMs < -1 || writeMs < -1 || writeMs == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
    return 0;
}

int CSerialCore::Read(int& count, std::uint8_t* buffer, int timeoutMs) {
    const int wanted = count;
    count = 0;
    if (m_hComm < 0) {
        return EBADF;
    }
    if (wanted < 0 || (buffer == nullptr && wanted > 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (const int error = SetTimeouts(timeoutMs, m_writeTimeout); error != 0) {
        return error;
    }
    const bool limited = m_readTimeout >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limited ? m_readTimeout : 0);
    while (count < wanted) {
        const ssize_t got = ::read(m_hComm, buffer + count, static_cast<size_t>(wanted - count));
        if (got > 0) {
            count += static_cast<int>(got);
            continue;
        }
        if (got == 0) {
            // No data: a device whose attributes allow an empty read. A
            // hang-up also reads as 0 bytes; the wait below tells them apart.
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        if (const int error = WaitReady(m_hComm, POLLIN, limited, deadline); error != 0) {
            return error;
        }
    }
    return 0;
}

int CSerialCore::Write(int count, const std::uint8_t* buffer, int timeoutMs) {
    if (m_hComm < 0) {
        return EBADF;
    }
    if (count < 0 || (buffer == nullptr && count > 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (const int error = SetTimeouts(m_readTimeout, timeoutMs); error != 0) {
        return error;
    }
    const bool limited = m_writeTimeout >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limited ? m_writeTimeout : 0);
    int written = 0;
    while (written < count) {
        const ssize_t sent = ::write(m_hComm, buffer + written, static_cast<size_t>(count - written));
        if (sent > 0) {
            written += static_cast<int>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        if (const int error = WaitReady(m_hComm, POLLOUT, limited, deadline); error != 0) {
            return error;
        }
    }
    return 0;
}

int CSerialCore::GetSettings(LineSettings& settings) {
    if (m_hComm < 0) {
        return EBADF;
    }
    termios attributes{};
    if (tcgetattr(m_hComm, &attributes) != 0) {
        return errno;
    }
    ModemLines lines;
    int bits = 0;
    if (ioctl(m_hComm, TIOCMGET, &bits) == 0) {
        lines = ModemLines{true, (bits & TIOCM_DTR) != 0, (bits & TIOCM_RTS) != 0};
    } else if (!IsUnsupportedRequest(errno)) {
        return errno;
    }
    return LineSettingsFromTermios(attributes, lines, settings);
}

int CSerialCore::SetSettings(const LineSettings& settings) {
    if (m_hComm < 0) {
        return EBADF;
    }
    termios attributes{};
    if (tcgetattr(m_hComm, &attributes) != 0) {
        return errno;
    }
    if (const int error = ApplyLineSettings(settings, attributes); error != 0) {
        return error;
    }
    if (tcsetattr(m_hComm, TCSANOW, &attributes) != 0) {
        return errno;
    }
    if (settings.flowControl == 1) {
        return SetModemLines(TIOCM_DTR | TIOCM_RTS, true);
    }
    if (settings.flowControl == 2) {
        return SetModemLines(TIOCM_DTR, true);
    }
    return 0;
}

}  // namespace koral
