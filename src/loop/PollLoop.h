// An event loop of our own for programs without windows: one thread waits in
// poll() on the file descriptors it watches and on the next due timer, runs
// the numbered timers of ITimerService, and runs tasks that other threads
// post to it (a port's reader thread, a network library's thread). Handlers
// run one at a time on the loop's thread, as window messages do.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "display/TimerService.h"

namespace koral {

class CPollLoop : public ITimerService {
public:
    using Clock = std::chrono::steady_clock;
    using FdHandler = std::function<void(short revents)>;
    using Task = std::function<void()>;

    CPollLoop();
    ~CPollLoop() override;
    CPollLoop(const CPollLoop&) = delete;
    CPollLoop& operator=(const CPollLoop&) = delete;

    // False when the wake-up descriptor could not be created: Post then
    // cannot wake the loop.
    bool IsValid() const { return m_wakeFd >= 0; }

    // ITimerService. A repeating timer keeps its rhythm: when the loop was
    // late, the next expiry is one period after the one that was due, or one
    // period from now when more than a period was missed (expiries are not
    // caught up in a burst).
    void Start(int id, int periodMs, bool singleShot = false) override;
    void Stop(int id) override;
    bool IsRunning(int id) const override;

    // Calls `handler` with the returned events whenever `fd` is ready for
    // `events` (POLLIN, POLLOUT); replaces an earlier handler of `fd`.
    void Watch(int fd, short events, FdHandler handler);
    void Unwatch(int fd);

    // From any thread: `task` runs on the loop's thread, in posting order.
    void Post(Task task);

    // Runs until Quit (at once when Quit came before); returns the code given to Quit.
    int Run();
    // Ends Run after the handler that calls it returns.
    void Quit(int code);
    bool QuitRequested() const { return m_quit; }

    // One pass: waits at most `maxWaitMs` (-1: until something happens) and
    // dispatches what is ready. For tests and for nested waits.
    void RunOnce(int maxWaitMs);

private:
    struct Timer {
        int periodMs = 0;
        bool singleShot = false;
        Clock::time_point due;
        unsigned generation = 0;  // tells a restarted timer from the one found due
    };
    struct Watched {
        short events = 0;
        FdHandler handler;
    };

    int MillisecondsToNextTimer() const;
    void RunDueTimers();
    void RunPostedTasks();
    void DrainWakeFd();

    std::map<int, Timer> m_timers;
    unsigned m_generation = 0;
    std::map<int, Watched> m_watched;
    int m_wakeFd = -1;
    std::mutex m_taskLock;
    std::deque<Task> m_tasks;
    bool m_quit = false;
    int m_exitCode = 0;
};

}  // namespace koral
