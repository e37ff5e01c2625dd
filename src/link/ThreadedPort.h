// The reader thread that both port kinds run: it opens the line when needed,
// sends the waiting frame once the line has been quiet for a full read period,
// and delivers the received bytes to the window, every byte that is waiting
// in one call. When the device goes away (a USB adapter pulled out, the
// virtual panel stopped) the reader closes the line and opens the same
// device again every second, quietly, until it answers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "link/CommPort.h"
#include "link/PortByteSink.h"

namespace koral {

// Time limits of the reader loop.
constexpr int kReadPeriodMs = 100;  // the first byte of a burst is awaited this long
constexpr int kFrameWriteLimitMs = 200;
// Pause after a failed opening attempt or a failed read: a device that has
// gone away is looked for again this often, and a dead line does not keep a
// processor busy. A stop request ends the pause at once.
constexpr int kReopenPeriodMs = 1000;
// After the first byte of a burst the reader lets the rest of it arrive for
// this long and then takes every waiting byte in one read: at 9600 baud a
// whole reply of the polling cycle (up to 57 bytes) per wake-up instead of
// one byte. It costs the cycle nothing: the silent period before the next
// frame runs from the burst's last byte, and this is shorter than that period.
constexpr int kBurstGatherMs = 60;
// Most bytes one burst delivers.
constexpr int kBurstBytes = 512;
// One byte on the panel's line: 10 bits (8N1) at 9600 baud.
constexpr std::int64_t kLineByteTimeUs = 10'000'000 / 9600;

// How long the reader still waits for silence after a burst. The bytes of a
// burst cannot cross the line faster than its speed, so its last byte came
// (count - 1) byte times after the first, and no later than the gathering
// ended: the silent period runs from then, not from the end of the gathering.
// At least 1 ms: some drivers read a limit of 0 as no limit.
int RemainingSilenceMs(std::int64_t firstByteUs, std::int64_t gatheredUs, int byteCount);

class CThreadedPort : public CCommPort {
public:
    ~CThreadedPort() override;

    bool Start() override;

    // The line is open and configured. It stays open until the port is
    // configured again or destroyed, or until its device goes away; then the
    // reader opens it again as soon as the device is back.
    bool IsOpen() const { return m_isOpen.load() != 0; }

    bool IsReaderRunning() const { return m_pThread != nullptr; }

protected:
    CThreadedPort() = default;

    // The line operations the reader uses. Both return 0 for success,
    // otherwise an error number; a read that got fewer bytes than asked within
    // its limit sets `count` to what it got and returns ERROR_TIMEOUT.
    virtual int ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) = 0;
    virtual int WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) = 0;

    // Reads up to `count` bytes that have already arrived, without waiting
    // for more (as ReadLine). By default ReadLine with a limit of 0.
    virtual int ReadWaiting(std::uint8_t* buffer, int& count);

    // Closes the line after its device has failed a read; the reader opens it
    // again (Open) after kReopenPeriodMs. By default nothing to close.
    virtual void CloseLostLine() {}

    // Waits kReopenPeriodMs or until a stop is requested.
    virtual void PauseAfterFailure();
    // Waits kBurstGatherMs or until a stop is requested.
    virtual void GatherBurst();

    // The reader's clock, in microseconds (steady; a test may script it).
    virtual std::int64_t ReaderClockUs() const;

    // The reason of an error number of the line operations, for the trace.
    virtual std::string ErrorText(int error) const;

    // Trace of the line's state. A failure repeated with the same reason is
    // traced once, so a device missing for a week leaves one line.
    void TraceOpened();
    void TraceOpenFailed(const char* step, int error);
    void TraceClosed();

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
    // The device failed a read: close the line, so the next passes reopen it.
    void LoseLine(int error);
    void Wait(int ms);

    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
    // The reason last traced for a failure; used by one thread at a time
    // (the window before Start and after StopReader, the reader in between).
    std::string m_lastFailure;
};

}  // namespace koral
