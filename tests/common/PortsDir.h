// A temporary ports folder, named to the program by KORAL_PORTS_DIR while
// the object lives.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace koral::test {

class CPortsDir {
public:
    CPortsDir() {
        std::array<char, 64> name{};
        std::snprintf(name.data(), name.size(), "/tmp/koral-ports-XXXXXX");
        if (mkdtemp(name.data()) != nullptr) {
            m_path = name.data();
        }
        setenv("KORAL_PORTS_DIR", m_path.c_str(), 1);
    }

    ~CPortsDir() {
        unsetenv("KORAL_PORTS_DIR");
        for (const std::string& entry : m_entries) {
            unlink(entry.c_str());
        }
        rmdir(m_path.c_str());
    }

    CPortsDir(const CPortsDir&) = delete;
    CPortsDir& operator=(const CPortsDir&) = delete;

    const std::string& Path() const { return m_path; }

    // Binds COMn to `target` with a symbolic link (the target need not exist).
    bool Bind(int number, const std::string& target) {
        const std::string entry = m_path + "/COM" + std::to_string(number);
        unlink(entry.c_str());
        m_entries.push_back(entry);
        return symlink(target.c_str(), entry.c_str()) == 0;
    }

    // A plain file in the folder, for names that are not links.
    bool AddFile(const std::string& name) {
        const std::string entry = m_path + "/" + name;
        m_entries.push_back(entry);
        std::FILE* file = std::fopen(entry.c_str(), "w");
        if (file == nullptr) {
            return false;
        }
        std::fclose(file);
        return true;
    }

private:
    std::string m_path;
    std::vector<std::string> m_entries;
};

}  // namespace koral::test
