// Where the manual and the translation are looked for: beside the program in
// a build, in <prefix>/share/koral for a program installed in <prefix>/bin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "platform/DataFolder.h"

namespace koral {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderRule, AProgramInABinFolderHasItsDataInTheSiblingShareFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin", "/usr/share/koral"},
        {"/usr/local/bin", "/usr/local/share/koral"},
        {"/opt/koral/bin/", "/opt/koral/share/koral"},
        {"/bin", "/share/koral"},
        {"/home/ala/koral/build/bin", "/home/ala/koral/build/share/koral"},
        {"/usr/lib/koral", ""},
        {"/usr/sbin", ""},
        {"/home/ala/bin2", ""},
        {"bin", ""},
        {"", ""},
    };
    for (const auto& [program, data] : cases) {
        EXPECT_EQ(InstalledDataFolder(program), data) << program;
    }
}

TEST(DataFolderRule, TheInstalledFolderCountsOnlyWhenItExists) {
    test::TempFolder root;
    const fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    // A build: nothing in share/, the files are beside the program.
    EXPECT_EQ(DataFolderFor(bin.string()), bin.string());
    // An installation.
    fs::create_directories(root.Path() / "share/koral");
    EXPECT_EQ(DataFolderFor(bin.string()), (root.Path() / "share/koral").string());
    // A plain file of that name is no data folder.
    fs::remove_all(root.Path() / "share/koral");
    test::WriteFile((root.Path() / "share/koral").string(), "");
    EXPECT_EQ(DataFolderFor(bin.string()), bin.string());
    EXPECT_EQ(DataFolderFor("/usr/lib/koral"), "/usr/lib/koral");
}

}  // namespace
}  // namespace koral
