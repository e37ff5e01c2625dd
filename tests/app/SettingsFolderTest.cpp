// Where the settings file and the ports folder live: beside a program whose
// folder the user can write, otherwise in the user's configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "common/TempFolder.h"
#include "platform/SettingsFolder.h"

namespace koral {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(SettingsFolderRule, ChoosesByWriteAccessThenXdgThenHome) {
    struct Case {
        const char* name;
        bool writable;
        bool installed;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"writable folder wins over XDG", true, false, "/x/cfg", "/home/ala", "/opt/koral"},
        {"writable folder without a home", true, false, "", "", "/opt/koral"},
        {"read-only folder, XDG set", false, false, "/x/cfg", "/home/ala", "/x/cfg/koral"},
        {"read-only folder, XDG unset", false, false, "", "/home/ala", "/home/ala/.config/koral"},
        {"installed folder the superuser could write", true, true, "", "/root", "/root/.config/koral"},
        {"relative XDG is ignored", false, false, "cfg", "/home/ala", "/home/ala/.config/koral"},
        {"home at the root", false, false, "", "/", "/.config/koral"},
        {"no XDG, no home", false, false, "", "", "/opt/koral"},
        {"relative home is not used", false, false, "", "ala", "/opt/koral"},
    };
    for (const Case& c : cases) {
        // A writable program folder that is not installed is used. Failing that, an absolute
        // XDG_CONFIG_HOME plus "/koral", then an absolute HOME plus "/.config/koral". With
        // neither, the program folder is returned even when read-only.
        const SettingsFolderFacts facts{"/opt/koral", c.writable, c.installed, c.xdg, c.home};
        EXPECT_EQ(ChooseSettingsFolder(facts), c.expected) << c.name;
    }
}

TEST(SettingsFolderRule, ProgramsBelowUsrAreInstalled) {
    struct Case {
        const char* folder;
        bool installed;
    };
    const Case cases[] = {{"/usr/lib/koral", true}, {"/usr/local/lib/koral", true}, {"/usr", true},
                          {"/usr2/koral", false},   {"/opt/koral", false},          {"/home/ala/usr/koral", false}};
    // A folder counts as installed when it is /usr itself or below "/usr/"; "/usr2" and a "usr"
    // deeper in a path do not count.
    for (const Case& c : cases)
        EXPECT_EQ(GatherSettingsFolderFacts(c.folder).programFolderInstalled, c.installed) << c.folder;
}

TEST(SettingsFolderRule, MakePrivateFoldersCreatesMissingPartsOnly) {
    TempFolder folder;
    const fs::path existing = folder.Path() / "home";
    fs::create_directory(existing);
    fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const fs::path target = existing / ".config" / "koral";
    // The missing .config and koral folders are created owner-only. The existing home keeps its
    // permissions. A second call succeeds. A plain file as the target, or as a parent of it, makes
    // the call fail.
    ASSERT_TRUE(MakePrivateFolders(target.string()));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(target.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(existing).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
        << "an existing folder keeps its permissions";
    EXPECT_TRUE(MakePrivateFolders(target.string())) << "again: nothing to do";

    test::WriteFile((folder.Path() / "file").string(), "x");
    EXPECT_FALSE(MakePrivateFolders((folder.Path() / "file").string()));
    EXPECT_FALSE(MakePrivateFolders((folder.Path() / "file" / "below").string()));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // Saves the old value before changing it, so the destructor can restore it, or unset the
    // variable if it had no value before.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the caller's name must outlive this object; the callers here
    // pass literals.
    const char* m_name;
    // Empty when the variable was unset at construction.
    std::optional<std::string> m_old;
};

// The running system's facts: the program folder's write access as an
// ordinary user (the superuser writes everywhere), XDG_CONFIG_HOME and HOME.
TEST(SettingsFolderOnThisSystem, ProgramFolderAccessAndEnvironment) {
    struct Case {
        const char* name;
        bool programFolderWritable;
        bool xdgSet;
        const char* expected;  // below the test's folder
    };
    const Case cases[] = {
        {"writable program folder, XDG set", true, true, "bin"},
        {"writable program folder, XDG unset", true, false, "bin"},
        {"read-only program folder, XDG set", false, true, "xdg/koral"},
        {"read-only program folder, XDG unset", false, false, "home/.config/koral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path bin = folder.Path() / "bin";
        fs::create_directory(bin);
        fs::create_directory(folder.Path() / "home");
        // Each case builds a fresh bin and home and points HOME there, so every expected folder
        // lies below the test's folder.
        const ScopedEnv home("HOME", (folder.Path() / "home").string());
        const ScopedEnv xdg("XDG_CONFIG_HOME",
                            c.xdgSet ? std::optional<std::string>((folder.Path() / "xdg").string()) : std::nullopt);
        test::AsOrdinaryUser(folder, [&] {
            if (!c.programFolderWritable) fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
            const fs::path expected = folder.Path() / c.expected;
            EXPECT_EQ(SettingsFolderFor(bin.string()), expected.string());
            EXPECT_EQ(PortsFolderFor(bin.string()), (expected / "ports").string());
            // SettingsFolderFor creates the chosen folder, while PortsFolderFor only names a ports
            // folder inside it.
            EXPECT_TRUE(fs::is_directory(expected)) << "created when missing";
            EXPECT_FALSE(fs::exists(expected / "ports")) << "the ports folder is made by whoever binds a port";
            if (!c.programFolderWritable) {
                // A folder made under XDG_CONFIG_HOME or HOME must be owner-only.
                EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
            }
        });
    }
}

}  // namespace
}  // namespace koral
