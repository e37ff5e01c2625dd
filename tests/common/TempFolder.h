// A fresh folder for one test, removed afterwards (permissions restored first).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

namespace koral::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "koral-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, error)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Runs `scenario` as a user that permission checks apply to. The superuser
// passes every check, so under it the scenario runs in a child process that
// has handed `folder` to the unprivileged user "nobody" and become that user;
// the child's failures fail the test.
inline void AsOrdinaryUser(const TempFolder& folder, const std::function<void()>& scenario) {
    if (::geteuid() != 0) {
        scenario();
        return;
    }
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
                if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) std::_Exit(3);
            }
            if (::chown(folder.Path().c_str(), kNobody, kNobody) != 0) std::_Exit(3);
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(2);
            scenario();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace koral::test
