/*
 * Hands each argument after the program name to ParseParam, marking it a flag when it starts with
 * "/" or "-"; only "memdump" has an effect.
 */
#include "app/CommandLineInfoEx.h"

#include <cstring>

namespace koral {

void CCommandLineInfoEx::ParseParam(const char* param, bool flag, bool /*last*/) {
    if (flag && param != nullptr && std::strcmp(param, "memdump") == 0) m_memDump = 1;
}

void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfoEx& info) {
    for (int i = 1; i < argc; ++i) {
        const char* param = argv[i];
        if (param == nullptr) continue;
        const bool flag = param[0] == '-' || param[0] == '/';
        // Only one sign is removed, so "--memdump" arrives as "-memdump" and is ignored.
        if (flag) ++param;
        info.ParseParam(param, flag, i + 1 == argc);
    }
}

}  // namespace koral
