// Feeds arbitrary bytes to the reader of the binary chart file, as if they
// were a file: every byte must end up in exactly one reported stretch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record/BinaryRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::size_t next = 0;
    for (const koral::ReadRecord& read : koral::ReadBinaryRecords(file)) {
        if (read.offset != next || read.length == 0 || read.plain.size() != read.length) std::abort();
        if (read.sound && (!read.parsed || !read.problem.empty())) std::abort();
        next += read.length;
    }
    if (next != size) std::abort();
    return 0;
}
