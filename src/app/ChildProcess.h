// A program started by the desktop program (the link opener, the chart
// program): started from an argument vector, never through a shell, and
// reaped without ever blocking the window thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace koral {

// How a child ended.
struct ChildExit {
    bool signalled = false;  // killed by a signal rather than exiting
    int status = 0;          // the exit status, or the signal number
};

class CChildProcess {
public:
    CChildProcess() = default;
    // A child still running is left to run; whoever owns the object keeps
    // calling TryReap until it has ended, so none is left a zombie.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts `program` (a path, not searched for) with `arguments`
    // (arguments[0] is the name the child sees). Descriptors of this process
    // beyond standard input, output and error are not inherited, so the
    // child never holds the serial line or a locked recording file. Returns
    // 0 or the error number of the failure.
    int Start(const std::string& program, const std::vector<std::string>& arguments);

    bool Started() const { return m_pid > 0; }
    bool Ended() const { return m_exit.has_value(); }
    pid_t Pid() const { return m_pid; }
    // A descriptor that becomes readable when the child ends, or -1 when
    // the system offers none (the owner then asks TryReap from time to time).
    int ExitDescriptor() const { return m_pidFd; }

    // The child's end when it has ended (reaping it); nothing while it runs.
    // Never waits.
    std::optional<ChildExit> TryReap();
    // Waits at most `timeoutMs` for the end; the end when it came.
    std::optional<ChildExit> WaitExit(int timeoutMs);
    // Sends `signal` to a child that has not been reaped.
    void Signal(int signal);

private:
    void CloseExitDescriptor();

    pid_t m_pid = -1;
    int m_pidFd = -1;
    std::optional<ChildExit> m_exit;
};

}  // namespace koral
