// One descriptor per request: what the frame builder, the reply decoder and
// the request engine know of it, written once. The sequences' counts and
// index maps are in KoralRequest.h.
#pragma once

#include <span>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "protocol/KoralRequest.h"

namespace koral {

enum class RequestKind {
    Polling,  // the polling cycle and the information reads
    Read,     // a settings read
    Write,    // a settings write (or one step of one)
};

struct RequestDescriptor {
    int code = 0;
    RequestKind kind = RequestKind::Polling;
    int unit = 0;
    int reg = 0;
    // What the reply starts with: unit, register and fixed byte, then ":"
    // ("020A00:0C21:" for the identification).
    std::string_view replyPrefix;
    // A reply shorter than this is refused.
    int minReplyLength = 0;
    // Bit 0 of this digit set: the panel declines. -1: the reply has none.
    int statusDigit = -1;
    // The write's acknowledgement flag that an accepted reply sets (of a
    // chunked write, its last chunk); null: the reply only lets the
    // sequence go on.
    int CKoralDecoder::*ackFlag = nullptr;
    // The reply also tells the acknowledgement listener (the wait window closes).
    bool notifies = false;
};

// The descriptor of a request; for a code outside 1..60 an empty one (no
// address, no prefix, no acknowledgement).
const RequestDescriptor& DescriptorOf(int code);

// Every request, codes 1..60 in order.
std::span<const RequestDescriptor> RequestCatalogue();

}  // namespace koral
