// The reader thread that both port kinds run: it opens the line when needed,
// sends the waiting frame once the line has been quiet for a full read period,
// and delivers every received byte to the window, one call per byte.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "link/CommPort.h"
#include "link/PortByteSink.h"

namespace koral {

// Time limits of the reader loop.
constexpr int kReadPeriodMs = 100;  // one byte is read within this limit
constexpr int kFrameWriteLimitMs = 200;
// Pause after a failed opening attempt or a read that failed at once (a
// removed device fails every call immediately), so that a dead line does not
// keep a processor busy. A stop request ends the pause at once.
constexpr int kFailurePauseMs = 100;

class CThreadedPort : public CCommPort {
public:
    ~CThreadedPort() override;

    bool Start() override;

    // The line is open and configured. Once open it stays open until the port
    // is configured again or destroyed, even when the device goes away.
    bool IsOpen() const { return m_isOpen.load() != 0; }

    bool IsReaderRunning() const { return m_pThread != nullptr; }

protected:
    CThreadedPort() = default;

    // The line operations the reader uses. Both return 0 for success,
    // otherwise an error number; a read that got fewer bytes than asked within
    // its limit sets `count` to what it got and returns ERROR_TIMEOUT.
    virtual int ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) = 0;
    virtual int WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) = 0;

    // Waits kFailurePauseMs or until a stop is requested.
    virtual void PauseAfterFailure();

    // Asks the reader to stop and waits until it has ended (at most one pass
    // of the loop: one write, one read or one opening attempt), then deletes
    // the thread object. The reader never waits on the window, so this may be
    // called from the window's handlers. Every derived port calls it first in
    // its destructor, before the line operations it supplies go away.
    void StopReader();

    std::unique_ptr<std::thread> m_pThread;
    IPortByteSink* m_pWnd = nullptr;  // written only while no reader runs
    std::atomic<int> m_isOpen{0};
    std::atomic<int> m_stop{0};

private:
    void RunReader();

    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
};

}  // namespace koral
