#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/BitmapData.h"

namespace platform {

// PNG and JPEG pictures. Decoding refuses pictures above kMaxImageSide pixels on a side or
// kMaxImageBytes decoded, and reports every failure as an error text, never a crash.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::size_t kMaxImageBytes = 64u << 20;

struct DecodeResult {
    BitmapDataPtr bitmap;  // null on failure
    std::string error;     // why it failed
    explicit operator bool() const { return bitmap != nullptr; }
};

using Bytes = std::vector<std::uint8_t>;

// Decodes PNG or JPEG (told apart by their signatures) on the calling thread; with `maxSide`, scaled
// down to fit (scaledToFit), a JPEG reduced by its decoder first where that keeps it large enough.
DecodeResult decodeImage(const Bytes& bytes, int maxSide = 0);
// Decodes on a background thread; `done` runs on the main thread of the current runtime, in a
// later frame. Nothing is delivered once the runtime is gone. With `maxSide` (see decodeImage) what
// is kept is the size the picture is shown at, not the size the service sent.
void decodeAsync(Bytes bytes, std::function<void(DecodeResult)> done, int maxSide = 0);
// Bytes handed to decodeAsync and not yet delivered (any thread): the encoded bytes until they are
// decoded, then the decoded picture's until `done` has it. The picture budget of the HTTP client
// counts them with the answers in flight.
std::size_t bytesAwaitingDecode();
// The picture scaled down to fit within maxSide x maxSide, keeping its proportions (each side at
// least a pixel), filtered as a smoothed bitmap shown smaller is; the picture itself when it fits.
BitmapDataPtr scaledToFit(const BitmapDataPtr& picture, int maxSide);

// Empty on failure.
Bytes encodePng(const BitmapData& bitmap);
// Alpha is dropped, each pixel keeping its own (unpremultiplied) colour. Without a quality, the
// build setting COSY_JPEG_QUALITY (90 by default) is used; a quality is clamped to 1..100.
Bytes encodeJpeg(const BitmapData& bitmap);
Bytes encodeJpeg(const BitmapData& bitmap, int quality);

}  // namespace platform
