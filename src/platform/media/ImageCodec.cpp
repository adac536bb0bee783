#include "platform/media/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "Settings.h"
#include "platform/core/Runtime.h"
#include "platform/core/WorkTally.h"

namespace platform {

namespace {

std::string checkSize(std::uint64_t w, std::uint64_t h) {
    if (w == 0 || h == 0) return "picture has no pixels";
    if (w > std::uint64_t(kMaxImageSide) || h > std::uint64_t(kMaxImageSide))
        return "picture too large: " + std::to_string(w) + "x" + std::to_string(h);
    if (w * h * 4 > kMaxImageBytes) return "picture too large to decode: " + std::to_string(w) + "x" + std::to_string(h);
    return {};
}

// Copies unpremultiplied BGRA rows into the picture's premultiplied storage.
void storeBgra(BitmapData& bmp, const std::uint8_t* src, std::size_t rowBytes) {
    std::uint32_t* dst = bmp.data();
    int s = bmp.stride() / 4;
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* in = src + y * rowBytes;
        std::uint32_t* out = dst + y * s;
        for (int x = 0; x < bmp.width(); ++x, in += 4)
            out[x] = premultiply(std::uint32_t(in[3]) << 24 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0]);
    }
    bmp.markDirty();
}

// The picture's pixels unpremultiplied, as BGRA rows without padding.
std::vector<std::uint8_t> loadBgra(const BitmapData& bmp) {
    std::vector<std::uint8_t> out(std::size_t(bmp.width()) * bmp.height() * 4);
    const std::uint32_t* src = bmp.data();
    int s = bmp.stride() / 4;
    std::uint8_t* o = out.data();
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x, o += 4) {
            std::uint32_t p = src[y * s + x];
            std::uint32_t v = bmp.transparent() ? unpremultiply(p) : 0xFF000000u | p;
            o[0] = std::uint8_t(v);
            o[1] = std::uint8_t(v >> 8);
            o[2] = std::uint8_t(v >> 16);
            o[3] = std::uint8_t(v >> 24);
        }
    return out;
}

// libpng's simplified interface keeps its own setjmp handler and reports errors in the message.
// The rows are decoded straight into the picture's pixels and premultiplied there: a large picture
// is not held twice.
DecodeResult decodePng(const Bytes& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {nullptr, std::string("PNG: ") + image.message};
    if (auto why = checkSize(image.width, image.height); !why.empty()) {
        png_image_free(&image);
        return {nullptr, why};
    }
    bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = PNG_FORMAT_BGRA;
    auto bmp = std::make_shared<BitmapData>(int(image.width), int(image.height), alpha, 0);
    std::uint32_t* px = bmp->data();
    if (!png_image_finish_read(&image, nullptr, px, bmp->stride(), nullptr)) {
        png_image_free(&image);
        return {nullptr, std::string("PNG: ") + image.message};
    }
    // BGRA bytes are the 0xAARRGGBB words of the picture, unpremultiplied.
    if (alpha) {
        int s = bmp->stride() / 4;
        for (int y = 0; y < bmp->height(); ++y)
            for (std::uint32_t *p = px + std::ptrdiff_t(y) * s, *end = p + bmp->width(); p < end; ++p) *p = premultiply(*p);
    }
    bmp->markDirty();
    return {bmp, {}};
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
void jpegQuiet(j_common_ptr, int) {}

// Errors of one libjpeg object: a failure jumps back with its message, warnings are dropped.
jpeg_error_mgr* jpegErrors(JpegError& err) {
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.message[0] = 0;
    return &err.mgr;
}

// A progressive picture may hold any number of scans, each a pass over the whole picture, so a
// few kilobytes can keep the decoder busy for minutes; real pictures have about ten.
constexpr int kMaxJpegScans = 500;
void jpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor || reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJpegScans)
        return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(err->jump, 1);
}

// The setjmp frame holds no C++ object: whatever the decoder fills lives in the caller, so a
// longjmp out of libjpeg leaves nothing indeterminate behind.
bool readJpeg(jpeg_decompress_struct* cinfo, JpegError* err, jpeg_progress_mgr* progress, const Bytes* bytes,
              int maxSide, std::vector<std::uint8_t>* pixels, std::string* sizeError) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, bytes->data(), static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(cinfo, TRUE);
    *sizeError = checkSize(cinfo->image_width, cinfo->image_height);
    if (!sizeError->empty()) return true;
    // Pictures made for print come in CMYK, which libjpeg does not turn into RGB itself.
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // The decoder's own reduction by 2, 4 or 8, as far as the picture stays at least maxSide on its
    // longer side: the rest is filtered down by scaledToFit.
    unsigned longer = std::max(cinfo->image_width, cinfo->image_height);
    for (unsigned denom = 8; maxSide > 0 && denom > 1; denom /= 2)
        if ((longer + denom - 1) / denom >= unsigned(maxSide)) {
            cinfo->scale_num = 1;
            cinfo->scale_denom = denom;
            break;
        }
    jpeg_start_decompress(cinfo);
    std::size_t row = std::size_t(cinfo->output_width) * 4;
    pixels->resize(row * cinfo->output_height);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rows[1] = {pixels->data() + row * cinfo->output_scanline};
        jpeg_read_scanlines(cinfo, rows, 1);
    }
    if (cmyk) {
        // Files with an APP14 marker (nearly all CMYK ones) store the inks inverted: 255 is no ink.
        bool inverted = cinfo->saw_Adobe_marker;
        for (std::size_t i = 0; i < pixels->size(); i += 4) {
            std::uint8_t* p = pixels->data() + i;
            auto paper = [&](std::uint8_t v) { return unsigned(inverted ? v : 255 - v); };
            unsigned k = paper(p[3]);
            unsigned r = paper(p[0]) * k / 255, g = paper(p[1]) * k / 255, b = paper(p[2]) * k / 255;
            p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r), p[3] = 255;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

DecodeResult decodeJpeg(const Bytes& bytes, int maxSide) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpegErrors(err);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    std::vector<std::uint8_t> pixels;
    std::string sizeError;
    bool ok = readJpeg(&cinfo, &err, &progress, &bytes, maxSide, &pixels, &sizeError);
    int w = int(cinfo.output_width), h = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return {nullptr, std::string("JPEG: ") + err.message};
    if (!sizeError.empty()) return {nullptr, sizeError};
    auto bmp = std::make_shared<BitmapData>(w, h, false, 0xFF000000u);
    storeBgra(*bmp, pixels.data(), std::size_t(w) * 4);
    return {bmp, {}};
}

bool writeJpeg(jpeg_compress_struct* cinfo, JpegError* err, const std::vector<std::uint8_t>* pixels, int width,
               int height, int quality, unsigned char** buffer, unsigned long* size) {
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;  // alpha dropped
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    std::size_t row = std::size_t(width) * 4;
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW rows[1] = {const_cast<std::uint8_t*>(pixels->data()) + row * cinfo->next_scanline};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// One background thread decodes the pictures in turn: a page of thumbnails costs one decode's
// memory at a time, not one thread and one picture each.
class DecodeWorker {
public:
    void push(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !jobs_.empty(); });
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool started_ = false;
};

std::atomic<std::size_t> awaitingDecode{0};

// Never destroyed: the thread may still wait on it while the process exits.
DecodeWorker& worker() {
    static auto* w = new DecodeWorker;
    return *w;
}

}  // namespace

DecodeResult decodeImage(const Bytes& bytes, int maxSide) {
    WorkTally::Scope tally(WorkTally::PictureDecode);
    static const std::uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    try {
        DecodeResult r{nullptr, "not a PNG or JPEG picture"};
        if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSig, 8) == 0) r = decodePng(bytes);
        else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) r = decodeJpeg(bytes, maxSide);
        if (r) r.bitmap = scaledToFit(r.bitmap, maxSide);
        return r;
    } catch (const std::exception& e) {  // allocation of the pixels
        return {nullptr, std::string("picture: ") + e.what()};
    }
}

void decodeAsync(Bytes bytes, std::function<void(DecodeResult)> done, int maxSide) {
    // The worker only fills the slot; the callback stays with a frame hook of the runtime, so it
    // runs (and is destroyed) on the main thread, and goes away unrun with the runtime.
    struct Slot {
        std::mutex mutex;
        std::optional<DecodeResult> result;
        std::size_t counted = 0;  // the decoded picture's bytes, in awaitingDecode until delivered
        ~Slot() { awaitingDecode.fetch_sub(counted); }
    };
    auto slot = std::make_shared<Slot>();
    auto& rt = Runtime::current();
    auto hook = std::make_shared<Runtime::HookId>(0);
    Runtime* rtp = &rt;
    *hook = rt.addFrameHook([slot, hook, rtp, done = std::move(done)] {
        std::optional<DecodeResult> r;
        {
            std::lock_guard lock(slot->mutex);
            r.swap(slot->result);
            if (r) {
                awaitingDecode.fetch_sub(slot->counted);
                slot->counted = 0;
            }
        }
        if (!r) return;
        auto keep = done;  // removing the hook destroys this lambda
        rtp->removeFrameHook(*hook);
        keep(std::move(*r));
    });
    std::size_t size = bytes.size();
    awaitingDecode.fetch_add(size);
    worker().push([slot, size, maxSide, bytes = std::move(bytes)]() mutable {
        DecodeResult r = decodeImage(bytes, maxSide);
        Bytes().swap(bytes);  // freed before it is counted out
        std::size_t decoded = r ? std::size_t(r.bitmap->stride()) * std::size_t(r.bitmap->height()) : 0;
        std::lock_guard lock(slot->mutex);
        awaitingDecode.fetch_add(decoded);
        awaitingDecode.fetch_sub(size);
        slot->counted = decoded;
        slot->result = std::move(r);
    });
}

BitmapDataPtr scaledToFit(const BitmapDataPtr& picture, int maxSide) {
    int w = picture->width(), h = picture->height();
    if (maxSide <= 0 || (w <= maxSide && h <= maxSide)) return picture;
    double scale = double(maxSide) / std::max(w, h);
    int sw = std::max(1, int(std::lround(w * scale))), sh = std::max(1, int(std::lround(h * scale)));
    auto out = std::make_shared<BitmapData>(sw, sh, picture->transparent(), 0);
    Matrix m{double(sw) / w, 0, 0, double(sh) / h, 0, 0};
    out->draw(*picture, &m, nullptr, BlendMode::Normal, nullptr, true);
    return out;
}

std::size_t bytesAwaitingDecode() { return awaitingDecode.load(); }

namespace {

void appendPng(png_structp png, png_bytep data, png_size_t length) {
    try {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");  // no exception may cross libpng
    }
}

// Rows are converted one at a time into `line`, which the caller owns: a picture is not copied
// whole to be written. The setjmp frame holds no C++ object (see readJpeg).
bool writePng(png_structp png, png_infop info, const BitmapData& bitmap, std::uint8_t* line) {
    if (setjmp(png_jmpbuf(png))) return false;
    bool alpha = bitmap.transparent();  // an opaque picture is written without an alpha channel
    png_set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::uint32_t* src = bitmap.data();
    int s = bitmap.stride() / 4;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* o = line;
        for (int x = 0; x < bitmap.width(); ++x) {
            std::uint32_t v = alpha ? unpremultiply(src[y * s + x]) : src[y * s + x];
            *o++ = std::uint8_t(v >> 16);
            *o++ = std::uint8_t(v >> 8);
            *o++ = std::uint8_t(v);
            if (alpha) *o++ = std::uint8_t(v >> 24);
        }
        png_write_row(png, line);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Bytes encodePng(const BitmapData& bitmap) {
    Bytes out;
    std::vector<std::uint8_t> line(std::size_t(bitmap.width()) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    bool ok = writePng(png, info, bitmap, line.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) return {};
    return out;
}

Bytes encodeJpeg(const BitmapData& bitmap) { return encodeJpeg(bitmap, settings::kJpegQuality); }

Bytes encodeJpeg(const BitmapData& bitmap, int quality) {
    std::vector<std::uint8_t> pixels = loadBgra(bitmap);
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpegErrors(err);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = writeJpeg(&cinfo, &err, &pixels, bitmap.width(), bitmap.height(), std::clamp(quality, 1, 100), &buffer,
                        &size);
    jpeg_destroy_compress(&cinfo);
    Bytes out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace platform
