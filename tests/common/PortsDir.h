// A temporary ports folder, named to the program by KORAL_PORTS_DIR while
// the object lives.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "common/TempFolder.h"

namespace koral::test {

class CPortsDir {
public:
    CPortsDir() : m_path(m_folder.Path().string()) { ::setenv("KORAL_PORTS_DIR", m_path.c_str(), 1); }
    ~CPortsDir() { ::unsetenv("KORAL_PORTS_DIR"); }
    CPortsDir(const CPortsDir&) = delete;
    CPortsDir& operator=(const CPortsDir&) = delete;

    const std::string& Path() const { return m_path; }

    // Binds COMn to `target` with a symbolic link (the target need not exist).
    bool Bind(int number, const std::string& target) {
        const std::string entry = m_folder.File("COM" + std::to_string(number));
        ::unlink(entry.c_str());
        return ::symlink(target.c_str(), entry.c_str()) == 0;
    }

    // A plain file in the folder, for names that are not links.
    bool AddFile(const std::string& name) {
        WriteFile(m_folder.File(name), "");
        return ::access(m_folder.File(name).c_str(), F_OK) == 0;
    }

private:
    TempFolder m_folder;  // removed with everything in it
    std::string m_path;
};

}  // namespace koral::test
