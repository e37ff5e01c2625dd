#include "app/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace koral {
namespace {

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        m_attrError = posix_spawnattr_init(&m_attr);
        m_actionsError = posix_spawn_file_actions_init(&m_actions);
    }
    ~SpawnSetup() {
        if (m_attrError == 0) posix_spawnattr_destroy(&m_attr);
        if (m_actionsError == 0) posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child starts with no blocked signal and with SIGPIPE at its
    // default (the window may ignore it), and closes every descriptor from 3.
    int Prepare() {
        if (m_attrError != 0) return m_attrError;
        if (m_actionsError != 0) return m_actionsError;
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        int error = posix_spawnattr_setsigmask(&m_attr, &none);
        if (error == 0) error = posix_spawnattr_setsigdefault(&m_attr, &defaults);
        if (error == 0) error = posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
        return error;
    }

    const posix_spawnattr_t* Attributes() const { return &m_attr; }
    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attr{};
    posix_spawn_file_actions_t m_actions{};
    int m_attrError = 0;
    int m_actionsError = 0;
};

// A descriptor of the child's end. Called through syscall(): the C library's
// own declaration is not usable from C++ on every system.
int OpenPidDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

ChildExit ExitOf(int status) {
    if (WIFSIGNALED(status)) return ChildExit{true, WTERMSIG(status)};
    return ChildExit{false, WEXITSTATUS(status)};
}

}  // namespace

CChildProcess::~CChildProcess() {
    if (Started() && !Ended()) TryReap();
    CloseExitDescriptor();
}

int CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    if (Started()) return EBUSY;
    if (program.empty() || arguments.empty()) return EINVAL;
    SpawnSetup setup;
    if (const int error = setup.Prepare(); error != 0) return error;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (error != 0) return error;
    m_pid = pid;
    // Without pidfd support (an old kernel, a sandbox) the owner polls.
    m_pidFd = OpenPidDescriptor(pid);
    return 0;
}

std::optional<ChildExit> CChildProcess::TryReap() {
    if (m_exit || !Started()) return m_exit;
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == m_pid) {
        m_exit = ExitOf(status);
        CloseExitDescriptor();
    } else if (reaped < 0) {
        // Reaped elsewhere (ECHILD): it is gone, its status unknown.
        m_exit = ChildExit{true, 0};
        CloseExitDescriptor();
    }
    return m_exit;
}

std::optional<ChildExit> CChildProcess::WaitExit(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (TryReap()) return m_exit;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        if (m_pidFd >= 0) {
            pollfd fd{m_pidFd, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left));
        } else {
            // No descriptor to wait on: look again every few milliseconds.
            const timespec step{0, 5 * 1000 * 1000};
            ::nanosleep(&step, nullptr);
        }
    }
}

void CChildProcess::Signal(int signal) {
    if (Started() && !Ended()) ::kill(m_pid, signal);
}

void CChildProcess::CloseExitDescriptor() {
    if (m_pidFd >= 0) ::close(m_pidFd);
    m_pidFd = -1;
}

}  // namespace koral
