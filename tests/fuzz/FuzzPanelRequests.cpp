// Feeds arbitrary bytes to the virtual panel as if the program had sent them:
// the request framer and every reply builder must take any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "panelsim/VirtualPanel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static koral::sim::CVirtualPanel panel;  // state carries over, as in a running panel
    panel.Receive(std::string_view(reinterpret_cast<const char*>(data), size), 0);
    (void)panel.TakeOutput();
    panel.ClearLogs();
    return 0;
}
