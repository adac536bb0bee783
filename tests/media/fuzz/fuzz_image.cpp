// Pictures from a server: decoding answers a picture within the limits or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::DecodeResult r = platform::decodeImage(platform::Bytes(data, data + size));
    if (r.bitmap) {
        if (r.bitmap->width() > platform::kMaxImageSide || r.bitmap->height() > platform::kMaxImageSide) std::abort();
        r.bitmap->getPixel32(r.bitmap->width() - 1, r.bitmap->height() - 1);
    } else if (r.error.empty()) {
        std::abort();
    }
    return 0;
}
