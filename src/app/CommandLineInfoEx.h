// The program's command line: the one thing it looks for is the flag
// "memdump" (after "/" or "-", exactly in lower case), which makes the memory
// download also write the raw memory bytes to "__memdump.txt". File names and
// other switches have no effect.
#pragma once

namespace koral {

class CCommandLineInfoEx {
public:
    virtual ~CCommandLineInfoEx() = default;

    // One parameter, its leading "/" or "-" already removed when `flag` is set.
    virtual void ParseParam(const char* param, bool flag, bool last);

    int m_memDump = 0;
};

// Hands every argument after the program name to `info.ParseParam`, the way
// the framework's command-line parser does: a leading "/" or "-" makes it a
// flag and is removed.
void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfoEx& info);

}  // namespace koral
