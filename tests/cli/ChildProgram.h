// A program the tests start as a user would: its standard output and error
// captured, waited for with a bounded deadline, killed at the end if it still
// runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace koral::test {

using SteadyClock = std::chrono::steady_clock;

class CChildProgram {
public:
    CChildProgram() = default;
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;
    ~CChildProgram() {
        Kill(SIGKILL);
        WaitExit(std::chrono::seconds(10));
        CloseFds();
    }

    // Starts `program` with `args`; `extraEnv` entries ("NAME=VALUE") are
    // added to this process's environment, replacing those of their names.
    bool Launch(const std::string& program, std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
        int outPipe[2];
        int errPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0) return false;
        if (::pipe2(errPipe, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // An extra entry replaces the inherited one of its name.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& extra : extraEnv) replaced = replaced || extra.rfind(name, 0) == 0;
            if (!replaced) env.push_back(entry);
        }
        for (auto& e : extraEnv) env.push_back(e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        m_out = outPipe[0];
        m_err = errPipe[0];
        if (rc != 0) m_pid = -1;
        if (m_pid > 0) m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        return rc == 0;
    }

    // Reads output until `done` holds for (stdout, stderr) or the deadline passes.
    bool ReadUntil(const std::function<bool(const std::string& out, const std::string& err)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto deadline = SteadyClock::now() + limit;
        while (!done(output, errors)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0) return false;
            if (!ReadSome(static_cast<int>(left.count()))) return done(output, errors);
        }
        return true;
    }
    bool ReadUntilOut(const std::string& marker, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return ReadUntil(
            [&](const std::string& out, const std::string&) { return out.find(marker) != std::string::npos; }, limit);
    }
    bool ReadUntilErr(const std::string& marker, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return ReadUntil(
            [&](const std::string&, const std::string& err) { return err.find(marker) != std::string::npos; }, limit);
    }

    bool Kill(int signal) const { return m_pid > 0 && ::kill(m_pid, signal) == 0; }

    // The exit status (128 + signal when killed), reading the output
    // meanwhile; -1 when it did not end in time.
    int WaitExit(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        if (m_pid <= 0) return m_status;
        const auto deadline = SteadyClock::now() + limit;
        for (;;) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                while (ReadSome(0)) {
                }
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0) return -1;
            // Wakes on output or on the end of the program.
            ReadSome(static_cast<int>(std::min<long long>(left.count(), 1000)), true);
        }
    }

    bool Running() const { return m_pid > 0; }

    std::string output;
    std::string errors;

private:
    // Waits up to `waitMs` for output (or the program's end); false when
    // nothing can come any more.
    bool ReadSome(int waitMs, bool watchExit = false) {
        pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {watchExit ? m_pidFd : -1, POLLIN, 0}};
        if (m_out < 0 && m_err < 0 && !watchExit) return false;
        if (::poll(fds, 3, waitMs) <= 0) return m_out >= 0 || m_err >= 0;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? output : errors).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? m_out : m_err) = -1;
            }
        }
        return m_out >= 0 || m_err >= 0;
    }

    void CloseFds() {
        for (int* fd : {&m_out, &m_err, &m_pidFd}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_pidFd = -1;
    int m_status = -1;
};

}  // namespace koral::test
