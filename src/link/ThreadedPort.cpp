#include "link/ThreadedPort.h"

#include <array>
#include <chrono>
#include <system_error>

#include "link/LinkErrors.h"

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

void CThreadedPort::PauseAfterFailure() {
    std::unique_lock<std::mutex> lock(m_pauseLock);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(kFailurePauseMs), [this] { return m_stop.load() != 0; });
}

void CThreadedPort::RunReader() {
    if (m_stop.load() != 0) {
        return;
    }
    // The first pass may send at once: nothing has been received yet.
    bool deliveredByte = false;
    std::array<std::uint8_t, kTxBufferSize> frame{};
    do {
        if (m_isOpen.load() == 0 && !Open()) {
            PauseAfterFailure();
            continue;
        }
        // A frame goes out only after a whole read period without a byte, so
        // it never lands in the middle of an incoming reply. It leaves the
        // slot whatever the outcome: a failed write is not retried.
        if (!deliveredByte) {
            const int length = TakeFrame(frame);
            if (length > 0) {
                WriteLine(frame.data(), length, kFrameWriteLimitMs);
            }
        }
        std::uint8_t byte = 0;
        int count = 1;
        const int error = ReadLine(&byte, count, kReadPeriodMs);
        deliveredByte = error == 0 && count == 1;
        if (deliveredByte) {
            if (m_pWnd != nullptr) {
                m_pWnd->PostByte(byte);
            }
        } else if (error != 0 && error != ERROR_TIMEOUT) {
            // A read error counts as silence.
            PauseAfterFailure();
        }
    } while (m_stop.load() == 0);
}

}  // namespace koral
