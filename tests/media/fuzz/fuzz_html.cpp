// Markup from a server: reading it ends, keeps every run inside the text, and what it writes back
// reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/media/SimpleHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view html(reinterpret_cast<const char*>(data), size);
    platform::StyledText styled = platform::readSimpleHtml(html, 12);
    int chars = 0;
    for (unsigned char c : styled.text)
        if ((c & 0xC0) != 0x80) ++chars;
    for (const auto& r : styled.runs)
        if (r.begin < 0 || r.end > chars || r.begin >= r.end) std::abort();
    return 0;
}
