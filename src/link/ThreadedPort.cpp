#include "link/ThreadedPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <system_error>

#include "link/LinkErrors.h"
#include "trace/WireTrace.h"

namespace koral {

CThreadedPort::~CThreadedPort() { StopReader(); }

bool CThreadedPort::Start() {
    StopReader();
    try {
        m_pThread = std::make_unique<std::thread>(&CThreadedPort::RunReader, this);
    } catch (const std::system_error&) {
        // No thread: no bytes will arrive, which the caller sees as silence.
        m_pThread.reset();
        return false;
    }
    return true;
}

void CThreadedPort::StopReader() {
    if (m_pThread == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_pauseLock);
        m_stop.store(1);
    }
    m_pauseWake.notify_all();
    if (m_pThread->joinable()) {
        m_pThread->join();
    }
    m_pThread.reset();
    m_stop.store(0);
}

void CThreadedPort::Wait(int ms) {
    std::unique_lock<std::mutex> lock(m_pauseLock);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load() != 0; });
}

int RemainingSilenceMs(std::int64_t firstByteUs, std::int64_t gatheredUs, int byteCount) {
    const std::int64_t lastByteUs =
        std::min(gatheredUs, firstByteUs + kLineByteTimeUs * std::max<std::int64_t>(byteCount - 1, 0));
    const std::int64_t remainingUs = lastByteUs + std::int64_t{kReadPeriodMs} * 1000 - gatheredUs;
    // Rounded up: the line is never taken as silent too early.
    return static_cast<int>(std::clamp<std::int64_t>((remainingUs + 999) / 1000, 1, kReadPeriodMs));
}

std::int64_t CThreadedPort::ReaderClockUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CThreadedPort::PauseAfterFailure() { Wait(kReopenPeriodMs); }

void CThreadedPort::GatherBurst() { Wait(kBurstGatherMs); }

int CThreadedPort::ReadWaiting(std::uint8_t* buffer, int& count) { return ReadLine(buffer, count, 0); }

std::string CThreadedPort::ErrorText(int error) const {
    if (error == ERROR_TIMEOUT) {
        return "time-out";
    }
    if (error == ERROR_INVALID_PARAMETER) {
        return "invalid parameter";
    }
    return std::string(std::strerror(error)) + " (" + std::to_string(error) + ")";
}

void CThreadedPort::TraceOpened() {
    m_lastFailure.clear();
    if (TraceOn()) {
        Trace(TraceEvent::PortOpened, PortLabel());
    }
}

void CThreadedPort::TraceOpenFailed(const char* step, int error) {
    if (!TraceOn()) {
        return;
    }
    std::string reason = std::string(step) + ": " + ErrorText(error);
    if (reason == m_lastFailure) {
        return;
    }
    Trace(TraceEvent::PortFailed, PortLabel() + " " + reason);
    m_lastFailure = std::move(reason);
}

void CThreadedPort::TraceClosed() {
    if (TraceOn()) {
        Trace(TraceEvent::PortClosed, PortLabel());
    }
}

void CThreadedPort::LoseLine(int error) {
    TraceOpenFailed("read", error);
    CloseLostLine();
    m_isOpen.store(0);
    if (TraceOn()) {
        Trace(TraceEvent::PortClosed, PortLabel() + ", opening it again every second");
    }
}

void CThreadedPort::RunReader() {
    if (m_stop.load() != 0) {
        return;
    }
    // The first pass may send at once: nothing has been received yet.
    bool deliveredByte = false;
    std::array<std::uint8_t, kTxBufferSize> frame{};
    int frameLength = 0;  // the frame last written
    bool lineLost = false;
    std::array<std::uint8_t, kBurstBytes> burst{};
    int readLimitMs = kReadPeriodMs;  // what is left of the silent period
    do {
        if (m_isOpen.load() == 0) {
            if (!Open()) {
                PauseAfterFailure();
                continue;
            }
            // The frame last written before the device went away has most
            // likely gone unanswered: it goes out again at once (the window
            // would otherwise wait out its response time-out), unless the
            // window has handed over a newer one meanwhile.
            if (lineLost) RequeueIfEmpty(frame, frameLength);
            lineLost = false;
        }
        // A frame goes out only after a whole read period without a byte, so
        // it never lands in the middle of an incoming reply. It leaves the
        // slot whatever the outcome: a failed write is not retried.
        if (!deliveredByte) {
            const int length = TakeFrame(frame);
            if (length > 0) {
                frameLength = length;
                const int error = WriteLine(frame.data(), length, kFrameWriteLimitMs);
                if (TraceOn()) {
                    Trace(TraceEvent::FrameWritten, PortLabel() + " " + std::to_string(length) + " bytes" +
                                                        (error == 0 ? "" : ", failed: " + ErrorText(error)));
                }
            }
        }
        int count = 1;
        int error = ReadLine(burst.data(), count, deliveredByte ? readLimitMs : kReadPeriodMs);
        deliveredByte = error == 0 && count == 1;
        if (deliveredByte) {
            // The rest of the burst comes with its first byte, in one read.
            const std::int64_t firstByteUs = ReaderClockUs();
            GatherBurst();
            int more = kBurstBytes - 1;
            error = ReadWaiting(burst.data() + 1, more);
            const int total = 1 + (more > 0 ? more : 0);
            readLimitMs = RemainingSilenceMs(firstByteUs, ReaderClockUs(), total);
            if (m_pWnd != nullptr) {
                m_pWnd->PostBytes(burst.data(), static_cast<std::size_t>(total));
            }
        }
        if (error != 0 && error != ERROR_TIMEOUT && m_stop.load() == 0) {
            // The device has failed or gone away: what it had sent is
            // delivered, the line is closed and looked for again shortly.
            LoseLine(error);
            lineLost = true;
            deliveredByte = false;
            PauseAfterFailure();
        }
    } while (m_stop.load() == 0);
}

}  // namespace koral
