/*
 * Runs a single-threaded event loop over poll: timers keyed by integer id, handlers for watched
 * file descriptors, and tasks posted from any thread, which wake the loop through an eventfd. Each
 * RunOnce pass waits for the nearest timer or the caller's limit, then calls the handlers of ready
 * descriptors, runs posted tasks, and fires due timers, in that order. Quit is checked after every
 * handler and timer, so the pass stops at the call that set it.
 */
#include "loop/PollLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

namespace koral {

// When eventfd fails, m_wakeFd stays negative and Post cannot interrupt a blocking poll. Posted
// tasks then wait for the next timer or descriptor event.
CPollLoop::CPollLoop() { m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

CPollLoop::~CPollLoop() {
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void CPollLoop::Start(int id, int periodMs, bool singleShot) {
    // Starting an id that already runs restarts it from now. The new generation makes RunDueTimers
    // pass over an entry it collected before the restart.
    Timer& timer = m_timers[id];
    timer.periodMs = periodMs < 0 ? 0 : periodMs;
    timer.singleShot = singleShot;
    timer.due = Clock::now() + std::chrono::milliseconds(timer.periodMs);
    timer.generation = ++m_generation;
}

void CPollLoop::Stop(int id) { m_timers.erase(id); }

bool CPollLoop::IsRunning(int id) const { return m_timers.count(id) != 0; }

void CPollLoop::Watch(int fd, short events, FdHandler handler) {
    if (fd < 0) return;
    // Watching a descriptor again replaces its events and handler.
    m_watched[fd] = Watched{events, std::move(handler)};
}

void CPollLoop::Unwatch(int fd) { m_watched.erase(fd); }

void CPollLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> lock(m_taskLock);
        m_tasks.push_back(std::move(task));
    }
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // A full counter still wakes the loop: the write may fail harmlessly.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

int CPollLoop::Run() {
    // A Quit that came before Run (a command that failed while starting) ends it at once.
    while (!m_quit) RunOnce(-1);
    // Clearing the flag lets Run be called again later; the exit code is the last one given to
    // Quit.
    m_quit = false;
    return m_exitCode;
}

void CPollLoop::Quit(int code) {
    m_exitCode = code;
    m_quit = true;
}

int CPollLoop::MillisecondsToNextTimer() const {
    if (m_timers.empty()) return -1;
    Clock::time_point first = Clock::time_point::max();
    for (const auto& [id, timer] : m_timers) first = std::min(first, timer.due);
    // Rounding up keeps poll from waking before the timer is due: 1.2 ms left gives 2. A timer
    // already overdue gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    if (wait <= 0) return 0;
    return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

void CPollLoop::RunOnce(int maxWaitMs) {
    int wait = MillisecondsToNextTimer();
    // A negative maxWaitMs means no cap. For example, the next timer in 50 ms with a cap of 10
    // waits 10; no timers with a cap of 10 also waits 10.
    if (maxWaitMs >= 0 && (wait < 0 || wait > maxWaitMs)) wait = maxWaitMs;
    {
        std::lock_guard<std::mutex> lock(m_taskLock);
        // Tasks already queued make poll return at once instead of blocking.
        if (!m_tasks.empty()) wait = 0;
    }

    std::vector<pollfd> fds;
    fds.reserve(m_watched.size() + 1);
    if (m_wakeFd >= 0) fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    for (const auto& [fd, watched] : m_watched) fds.push_back(pollfd{fd, watched.events, 0});

    // A failed poll, such as one interrupted by a signal, skips the handlers but still runs tasks
    // and timers.
    const int ready = ::poll(fds.data(), fds.size(), wait);
    if (ready > 0) {
        for (const pollfd& p : fds) {
            if (p.revents == 0) continue;
            if (p.fd == m_wakeFd) {
                DrainWakeFd();
                continue;
            }
            // A handler may have unwatched this descriptor (or others) meanwhile.
            const auto it = m_watched.find(p.fd);
            if (it == m_watched.end()) continue;
            // The handler is copied because calling it through the map would destroy it mid-call
            // if it unwatched its own descriptor.
            const FdHandler handler = it->second.handler;
            if (handler) handler(p.revents);
            if (m_quit) return;
        }
    }
    RunPostedTasks();
    if (!m_quit) RunDueTimers();
}

void CPollLoop::DrainWakeFd() {
    // One read of an eventfd takes its whole count back to zero.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
}

void CPollLoop::RunPostedTasks() {
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(m_taskLock);
        // Swapping releases the lock before the tasks run, so a task may Post; tasks posted
        // meanwhile wait for the next pass.
        tasks.swap(m_tasks);
    }
    for (Task& task : tasks) {
        if (task) task();
    }
}

void CPollLoop::RunDueTimers() {
    const Clock::time_point now = Clock::now();
    // The timers due now, earliest first; each is looked up again before it
    // runs, since an earlier handler may stop or restart it.
    std::vector<std::pair<Clock::time_point, std::pair<int, unsigned>>> due;
    for (const auto& [id, timer] : m_timers) {
        if (timer.due <= now) due.push_back({timer.due, {id, timer.generation}});
    }
    std::sort(due.begin(), due.end());
    for (const auto& [when, which] : due) {
        const auto it = m_timers.find(which.first);
        if (it == m_timers.end() || it->second.generation != which.second) continue;
        Timer& timer = it->second;
        if (timer.singleShot) {
            m_timers.erase(it);
        } else {
            // The period is at least 1 ms. A repeating timer that fell behind restarts from now
            // instead of firing once for each missed period: with period 10, due 100 and now 125,
            // the next due time is 135, not 110.
            const auto period = std::chrono::milliseconds(std::max(timer.periodMs, 1));
            timer.due += period;
            if (timer.due <= now) timer.due = now + period;
        }
        Expired(which.first);
        if (m_quit) return;
    }
}

}  // namespace koral
