// Feeds arbitrary reply lines to the decoder. The first input byte selects the
// outstanding request code (including invalid ones); the rest is the line.
#include <cstddef>
#include <cstdint>

#include "protocol/KoralDecoder.h"

namespace {

class CountingListener : public koral::IWriteAckListener {
public:
    void OnWriteAcknowledged(int request) override { last = request; }
    int last = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static koral::CKoralDecoder decoder;  // state carries over, as in the program
    static CountingListener listener;
    decoder.SetAckListener(&listener);
    const int request = data[0] % 64;  // 0..63: every code plus a few invalid ones
    const auto* line = reinterpret_cast<const char*>(data + 1);
    decoder.DecodeReply(line, static_cast<int>(size - 1), request);
    return 0;
}
