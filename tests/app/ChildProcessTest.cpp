// Starting programs without a shell: the lookup in the program's folder and
// on PATH, and the child process against small scripts standing in for the
// desktop's opener (one that works, one that fails, one that never ends).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ChildProcess.h"
#include "app/ProgramLookup.h"
#include "common/TempFolder.h"

namespace koral::test {
namespace {

// Long enough for any loaded machine; the tests never wait this long when
// the child behaves.
constexpr int kBoundMs = 20000;

void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
}

// ---- finding the program ----

class FindProgramTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"program", "bin1", "bin2", "empty"})
            std::filesystem::create_directory(dir.File(folder));
    }
    std::string Folder(const char* name) const { return dir.File(name); }
    TempFolder dir;
};

TEST_F(FindProgramTest, TheProgramsFolderComesFirstThenPathInOrder) {
    WriteScript(Folder("program") + "/trendo", "exit 0");
    WriteScript(Folder("bin1") + "/trendo", "exit 0");
    WriteScript(Folder("bin2") + "/trendo", "exit 0");
    WriteScript(Folder("bin2") + "/xdg-open", "exit 0");
    const std::string path = Folder("empty") + ":" + Folder("bin1") + ":" + Folder("bin2");

    EXPECT_EQ(FindProgram("trendo", Folder("program"), path), Folder("program") + "/trendo");
    EXPECT_EQ(FindProgram("trendo", "", path), Folder("bin1") + "/trendo");
    EXPECT_EQ(FindProgram("trendo", Folder("empty"), path), Folder("bin1") + "/trendo");
    EXPECT_EQ(FindProgram("xdg-open", Folder("program"), path), Folder("bin2") + "/xdg-open");
    EXPECT_EQ(FindProgram("trendo", Folder("empty"), Folder("empty")), std::nullopt);
    EXPECT_EQ(FindProgram("trendo", "", ""), std::nullopt);
}

TEST_F(FindProgramTest, OnlyExecutableFilesInAbsoluteFoldersCount) {
    WriteScript(Folder("bin1") + "/trendo", "exit 0");
    ::chmod((Folder("bin1") + "/trendo").c_str(), 0644);            // not executable
    std::filesystem::create_directory(Folder("bin2") + "/trendo");  // a folder of that name
    EXPECT_EQ(FindProgram("trendo", "", Folder("bin1") + ":" + Folder("bin2")), std::nullopt);

    // A relative entry of PATH (here the current folder) is never searched.
    WriteScript(Folder("bin1") + "/xdg-open", "exit 0");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Folder("bin1"));
    EXPECT_EQ(FindProgram("xdg-open", "", ".:bin1::"), std::nullopt);
    std::filesystem::current_path(before);

    // A name with a folder in it is not looked up.
    EXPECT_EQ(FindProgram("../bin1/xdg-open", Folder("program"), Folder("bin1")), std::nullopt);
    EXPECT_EQ(FindProgram("", Folder("program"), Folder("bin1")), std::nullopt);
}

// ---- the child ----

class ChildProcessTest : public testing::Test {
protected:
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = dir.File(name);
        WriteScript(path, body);
        return path;
    }
    TempFolder dir;
};

TEST_F(ChildProcessTest, TheArgumentsArriveAsGivenWithoutAShell) {
    const std::string out = dir.File("arguments.txt");
    const std::string opener = Script("xdg-open", "for a in \"$@\"; do printf '%s|' \"$a\"; done >'" + out + "'");
    const std::string target = "https://example.com/a b?x=1&y=2; touch '" + dir.File("injected") + "' $(id)";

    CChildProcess child;
    ASSERT_EQ(child.Start(opener, {"xdg-open", target}), 0);
    EXPECT_TRUE(child.Started());
    const std::optional<ChildExit> exit = child.WaitExit(kBoundMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_FALSE(exit->signalled);
    EXPECT_EQ(exit->status, 0);
    EXPECT_EQ(ReadFile(out), target + "|");
    EXPECT_FALSE(std::filesystem::exists(dir.File("injected")));
    EXPECT_EQ(child.TryReap()->status, 0) << "the end stays known after reaping";
}

TEST_F(ChildProcessTest, AnOpenerThatFailsGivesItsExitStatus) {
    for (int status : {1, 2, 3, 4}) {
        SCOPED_TRACE(status);
        CChildProcess child;
        ASSERT_EQ(
            child.Start(Script("fail" + std::to_string(status), "exit " + std::to_string(status)), {"xdg-open", "x"}),
            0);
        const std::optional<ChildExit> exit = child.WaitExit(kBoundMs);
        ASSERT_TRUE(exit.has_value());
        EXPECT_FALSE(exit->signalled);
        EXPECT_EQ(exit->status, status);
        EXPECT_TRUE(child.Ended());
    }
}

TEST_F(ChildProcessTest, AMissingOrUnstartableProgramIsAnErrorNumber) {
    CChildProcess missing;
    EXPECT_EQ(missing.Start(dir.File("xdg-open"), {"xdg-open", "x"}), ENOENT);
    EXPECT_FALSE(missing.Started());
    EXPECT_EQ(missing.TryReap(), std::nullopt);

    const std::string notExecutable = dir.File("plain");
    WriteFile(notExecutable, "#!/bin/sh\nexit 0\n");
    CChildProcess refused;
    EXPECT_EQ(refused.Start(notExecutable, {"plain"}), EACCES);

    CChildProcess empty;
    EXPECT_EQ(empty.Start("", {"x"}), EINVAL);
    EXPECT_EQ(empty.Start(notExecutable, {}), EINVAL);
}

TEST_F(ChildProcessTest, AChildThatNeverEndsNeverBlocksTheCaller) {
    CChildProcess child;
    ASSERT_EQ(child.Start(Script("xdg-open", "exec /bin/sleep 3600"), {"xdg-open", "x"}), 0);
    EXPECT_EQ(child.TryReap(), std::nullopt);
    EXPECT_FALSE(child.Ended());

    child.Signal(SIGKILL);
    const std::optional<ChildExit> exit = child.WaitExit(kBoundMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(exit->signalled);
    EXPECT_EQ(exit->status, SIGKILL);

    // The object may also go while its child still runs: no wait.
    pid_t pid = 0;
    {
        CChildProcess running;
        ASSERT_EQ(running.Start(Script("sleeper", "exec /bin/sleep 3600"), {"sleeper"}), 0);
        pid = running.Pid();
    }
    EXPECT_EQ(::kill(pid, SIGKILL), 0) << "it is still there to be ended";
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
}

TEST_F(ChildProcessTest, TheChildHoldsNoneOfOurDescriptors) {
    // A descriptor open without close-on-exec, as a serial line or a locked
    // recording file might be.
    // Numbered high, out of the way of the shell's own descriptors.
    const int opened = ::open(dir.File("held").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(opened, 0);
    const int fd = ::fcntl(opened, F_DUPFD, 40);
    ::close(opened);
    ASSERT_GE(fd, 40);
    const std::string out = dir.File("seen.txt");
    const std::string probe = Script("probe", "if [ -e /proc/$$/fd/" + std::to_string(fd) +
                                                  " ]; then echo open; else echo closed; fi >'" + out + "'");
    CChildProcess child;
    ASSERT_EQ(child.Start(probe, {"probe"}), 0);
    ASSERT_TRUE(child.WaitExit(kBoundMs).has_value());
    ::close(fd);
    EXPECT_EQ(ReadFile(out), "closed\n");
}

}  // namespace
}  // namespace koral::test
