// Small readers of the files and links under sysfs, shared by the port search
// and the USB panel listing.
#pragma once

#include <string>

namespace koral::sysfs {

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// The path with every link resolved; empty when it does not exist.
std::string RealPath(const std::string& path);
// The folder above `path` ("/" at the top).
std::string Parent(const std::string& path);
std::string BaseName(const std::string& path);
// First line of a small sysfs file, without trailing blanks; empty when the
// file is missing.
std::string ReadAttribute(const std::string& path);
// The nearest file `name` in `dir` or up to `levels` folders above it.
std::string NearestAttribute(std::string dir, const char* name, int levels);

}  // namespace koral::sysfs
