#include "PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace koral::test {

CPtyPeer::CPtyPeer() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        return;
    }
    std::array<char, 128> name{};
    if (ptsname_r(m_master, name.data(), name.size()) != 0) {
        return;
    }
    m_devicePath = name.data();
    // The peer keeps the terminal side open itself, so that the port can
    // close and reopen it without the master seeing a hang-up.
    m_terminal = open(m_devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    tcgetattr(m_terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_terminal, TCSANOW, &raw);
    m_thread = std::thread(&CPtyPeer::Run, this);
}

CPtyPeer::~CPtyPeer() {
    Hangup();
    if (m_wake[0] >= 0) {
        close(m_wake[0]);
    }
    if (m_wake[1] >= 0) {
        close(m_wake[1]);
    }
}

void CPtyPeer::Hangup() {
    if (m_thread.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    if (m_terminal >= 0) {
        close(m_terminal);
        m_terminal = -1;
    }
    if (m_master >= 0) {
        close(m_master);
        m_master = -1;
    }
}

void CPtyPeer::Send(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t result = write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (result < 0 && errno != EINTR) {
            break;
        }
        sent += result > 0 ? static_cast<size_t>(result) : 0;
    }
    m_lastSend = Clock::now();
}

CPtyPeer::Clock::time_point CPtyPeer::LastSendTime() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastSend;
}

std::string CPtyPeer::Received() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

CPtyPeer::Clock::time_point CPtyPeer::ArrivalOf(std::size_t index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_arrivals.at(index);
}

bool CPtyPeer::WaitForReceived(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, limit, [&] { return m_received.size() >= count; });
}

void CPtyPeer::Run() {
    std::array<char, 256> buffer{};
    for (;;) {
        pollfd watched[2] = {{m_master, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) == 0) {
            continue;
        }
        const ssize_t got = read(m_master, buffer.data(), buffer.size());
        if (got <= 0) {
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_received.append(buffer.data(), static_cast<size_t>(got));
            m_arrivals.insert(m_arrivals.end(), static_cast<size_t>(got), Clock::now());
        }
        m_changed.notify_all();
    }
}

}  // namespace koral::test
