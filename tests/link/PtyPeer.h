// The far end of a pseudo-terminal for serial-port tests: the port opens the
// terminal side, the test talks through the peer, which records every byte
// the port writes with its arrival time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace koral::test {

class CPtyPeer {
public:
    using Clock = std::chrono::steady_clock;

    CPtyPeer();
    ~CPtyPeer();

    CPtyPeer(const CPtyPeer&) = delete;
    CPtyPeer& operator=(const CPtyPeer&) = delete;

    bool IsValid() const { return m_master >= 0; }
    // The terminal side the port opens ("/dev/pts/N").
    const std::string& DevicePath() const { return m_devicePath; }
    // A descriptor of the terminal side, for reading its settings.
    int TerminalFd() const { return m_terminal; }

    // Bytes towards the port.
    void Send(std::string_view bytes);
    Clock::time_point LastSendTime() const;

    // Bytes the port wrote, and when each arrived.
    std::string Received() const;
    Clock::time_point ArrivalOf(std::size_t index) const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));

    // The device goes away: both ends of the peer close, the port's side
    // hangs up.
    void Hangup();

private:
    void Run();

    int m_master = -1;
    int m_terminal = -1;
    int m_wake[2] = {-1, -1};
    std::string m_devicePath;
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_received;
    std::vector<Clock::time_point> m_arrivals;
    Clock::time_point m_lastSend{};
};

}  // namespace koral::test
