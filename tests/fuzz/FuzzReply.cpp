// Feeds arbitrary reply lines to a fresh decoder. The input holds one or more
// replies separated by '\n': the first byte of each selects the outstanding
// request code (including invalid ones), the rest is the line. The decoder
// keeps its state from one reply to the next, as in the program, but nothing
// carries over between inputs, so a saved crash input reproduces alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/KoralDecoder.h"

namespace {

class CountingListener : public koral::IWriteAckListener {
public:
    void OnWriteAcknowledged(int request) override { last = request; }
    int last = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    koral::CKoralDecoder decoder;
    CountingListener listener;
    decoder.SetAckListener(&listener);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view reply = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (reply.empty()) continue;
        const int request = static_cast<std::uint8_t>(reply[0]) % 64;  // every code plus a few invalid ones
        decoder.DecodeReply(reply.data() + 1, static_cast<int>(reply.size() - 1), request);
    }
    return 0;
}
