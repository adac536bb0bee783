#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include "platform/core/Context.h"
#include "platform/media/ImageCodec.h"

using namespace platform;

namespace {
// A picture with a gradient, a half-transparent band and a fully transparent corner.
BitmapDataPtr sample(bool transparent) {
    auto b = std::make_shared<BitmapData>(37, 21, transparent, 0);
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) {
            std::uint32_t a = y < 5 ? 0x80 : 0xFF;
            if (x < 3 && y < 3) a = 0;
            b->setPixel32(x, y, a << 24 | (x * 7) << 16 | (y * 12) << 8 | 0x40);
        }
    return b;
}

int maxChannelDiff(const BitmapData& a, const BitmapData& b, bool alpha) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            for (int s = 0; s < (alpha ? 32 : 24); s += 8) worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
        }
    return worst;
}

Bytes pngOfSize(int w, int h) {
    // A valid header claiming the size is enough: the size is refused before any pixel is read.
    auto small = encodePng(BitmapData(1, 1));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) small[at + i] = std::uint8_t(v >> (24 - 8 * i));
    };
    put32(16, std::uint32_t(w));
    put32(20, std::uint32_t(h));
    std::uint32_t crc = 0xFFFFFFFF;  // over the chunk type and data of IHDR
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= small[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    put32(29, ~crc);
    return small;
}
// A JPEG written by libjpeg itself: `configure` runs after the defaults are set, `row(y)` gives
// each line's samples.
template <class Configure, class Row>
Bytes compressJpeg(int size, int components, J_COLOR_SPACE space, Configure configure, Row row) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long bytes = 0;
    jpeg_mem_dest(&c, &buf, &bytes);
    c.image_width = c.image_height = static_cast<JDIMENSION>(size);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    configure(c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < size; ++y) {
        JSAMPROW r = row(y);
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + bytes);
    std::free(buf);
    return out;
}

// A valid progressive grey 8x8 JPEG of `scans` scans: the DC scan, then one scan for each of
// the 63 AC coefficients, each refined bit by bit from `al` down to 0.
Bytes progressiveJpeg(int al) {
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        scans.push_back({1, {0}, k, k, 0, al});
        for (int bit = al; bit > 0; --bit) scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    unsigned char rows[8][8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) rows[y][x] = static_cast<unsigned char>(x * 30 + y * 3);
    return compressJpeg(
        8, 1, JCS_GRAYSCALE,
        [&](jpeg_compress_struct& c) {
            c.scan_info = scans.data();
            c.num_scans = int(scans.size());
        },
        [&](int y) { return rows[y]; });
}

// A 4x4 CMYK JPEG of one colour, written with the APP14 marker as print programs do (inks
// inverted: 255 is no ink).
Bytes cmykJpeg(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
    std::uint8_t line[16];
    for (int x = 0; x < 4; ++x) line[4 * x] = 255 - c, line[4 * x + 1] = 255 - m, line[4 * x + 2] = 255 - y, line[4 * x + 3] = 255 - k;
    return compressJpeg(
        4, 4, JCS_CMYK, [](jpeg_compress_struct& ci) { jpeg_set_quality(&ci, 100, TRUE); },
        [&](int) { return line; });
}
}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    auto src = sample(true);
    Bytes png = encodePng(*src);
    ASSERT_FALSE(png.empty());
    auto back = decodeImage(png);
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back.bitmap->width(), 37);
    ASSERT_EQ(back.bitmap->height(), 21);
    EXPECT_TRUE(back.bitmap->transparent());
    // Stored premultiplied, the half-transparent colours may move by one step.
    EXPECT_LE(maxChannelDiff(*src, *back.bitmap, true), 1);
    EXPECT_EQ(back.bitmap->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(back.bitmap->getPixel32(20, 10), src->getPixel32(20, 10));

    auto opaqueSrc = sample(false);
    auto opaque = decodeImage(encodePng(*opaqueSrc));
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque.bitmap->transparent());
    EXPECT_EQ(maxChannelDiff(*opaqueSrc, *opaque.bitmap, false), 0);
}

TEST(ImageCodec, JpegRoundTripDropsAlphaAndFollowsQuality) {
    auto src = sample(true);
    Bytes good = encodeJpeg(*src, 95), poor = encodeJpeg(*src, 5);
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(poor.empty());
    EXPECT_LT(poor.size(), good.size());
    EXPECT_EQ(encodeJpeg(*src, 500), encodeJpeg(*src, 100));
    EXPECT_EQ(encodeJpeg(*src, -3), encodeJpeg(*src, 1));
    EXPECT_EQ(encodeJpeg(*src), encodeJpeg(*src, 90));  // the default build setting

    auto back = decodeImage(good);
    ASSERT_TRUE(back) << back.error;
    EXPECT_FALSE(back.bitmap->transparent());
    EXPECT_EQ(back.bitmap->getPixel32(20, 2) >> 24, 0xFFu);
    // A half-transparent pixel keeps its own colour, not one darkened by its alpha.
    auto probe = BitmapData(8, 8, true, 0x80FF8000);
    auto plain = decodeImage(encodeJpeg(probe, 100));
    ASSERT_TRUE(plain);
    std::uint32_t p = plain.bitmap->getPixel32(4, 4);
    EXPECT_NEAR(int(p >> 16 & 0xFF), 0xFF, 3);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 0x80, 3);
    EXPECT_LE(maxChannelDiff(*src, *back.bitmap, false), 32);
}

TEST(ImageCodec, BadAndOversizedPicturesFailWithAReason) {
    auto png = encodePng(*sample(true));
    auto jpeg = encodeJpeg(*sample(false));
    auto cut = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto flipped = [](Bytes b) {
        for (std::size_t i = b.size() / 3; i < b.size(); i += 7) b[i] ^= 0x5A;
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", cut(png, 8)},
        {"truncated png", cut(png, png.size() / 2)},
        {"corrupted png", flipped(png)},
        {"jpeg marker only", cut(jpeg, 3)},
        {"truncated jpeg header", cut(jpeg, 40)},
        {"png wider than the limit", pngOfSize(kMaxImageSide + 1, 1)},
        {"png above the decoded size limit", pngOfSize(kMaxImageSide, kMaxImageSide)},
        {"png without pixels", pngOfSize(0, 10)},
    };
    for (auto& c : cases) {
        auto r = decodeImage(c.bytes);
        EXPECT_FALSE(r) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    EXPECT_NE(decodeImage(pngOfSize(kMaxImageSide + 1, 1)).error.find("too large"), std::string::npos);
}

TEST(ImageCodec, CmykJpegBecomesRgb) {
    struct Case {
        std::uint8_t c, m, y, k;
        std::uint32_t rgb;
    } cases[] = {
        {0, 0, 0, 0, 0xFFFFFF},        // paper
        {0, 255, 255, 0, 0xFF0000},    // magenta and yellow inks: red
        {255, 0, 0, 0, 0x00FFFF},      // cyan
        {0, 0, 0, 255, 0x000000},      // black ink
        {0, 0, 0, 128, 0x7F7F7F},      // half black
    };
    for (const Case& c : cases) {
        auto r = decodeImage(cmykJpeg(c.c, c.m, c.y, c.k));
        ASSERT_TRUE(r) << r.error;
        std::uint32_t p = r.bitmap->getPixel32(2, 2);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(int((p >> shift) & 0xFF), int((c.rgb >> shift) & 0xFF), 3) << std::hex << p << " want " << c.rgb;
        EXPECT_EQ(p >> 24, 0xFFu);
    }
}

// Every scan of a progressive picture is a pass over all of it: a picture made of thousands of
// scans is refused instead of keeping the decoder busy, while ordinary progressive ones decode.
TEST(ImageCodec, ProgressivePicturesWithTooManyScansAreRefused) {
    auto ordinary = decodeImage(progressiveJpeg(1));  // 127 scans
    ASSERT_TRUE(ordinary) << ordinary.error;
    EXPECT_EQ(ordinary.bitmap->width(), 8);
    auto many = decodeImage(progressiveJpeg(9));  // 631 scans
    EXPECT_FALSE(many);
    EXPECT_NE(many.error.find("scans"), std::string::npos) << many.error;
}

TEST(ImageCodec, AsyncDecodeDeliversOnTheMainThreadInALaterFrame) {
    Context ctx;
    Bytes png = encodePng(*sample(true));
    std::vector<DecodeResult> got;
    decodeAsync(png, [&](DecodeResult r) { got.push_back(std::move(r)); });
    decodeAsync(Bytes{1, 2, 3}, [&](DecodeResult r) { got.push_back(std::move(r)); });
    EXPECT_TRUE(got.empty());
    for (int i = 0; i < 2000 && got.size() < 2; ++i) {
        ctx.runtime().advanceFrame();
        if (got.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 2u);
    int ok = int(bool(got[0])) + int(bool(got[1]));
    EXPECT_EQ(ok, 1);
    for (auto& r : got) {
        if (r) {
            EXPECT_EQ(r.bitmap->width(), 37);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
    }
}

TEST(ImageCodec, AsyncDecodeIsDroppedWithTheRuntime) {
    std::atomic<int> calls = 0;
    {
        Context ctx;
        decodeAsync(encodePng(*sample(true)), [&](DecodeResult) { ++calls; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Context later;
    for (int i = 0; i < 5; ++i) later.runtime().advanceFrame();
    EXPECT_EQ(calls, 0);
}

// A picture decoded for a place that shows it smaller is kept at most at that size, its halves still
// their own colours; until the main thread takes it, the decoded picture is what the budget counts.
TEST(ImageCodec, AsyncDecodeWithAMaxSideKeepsThePictureAtThatSizeAndCountsItUntilDelivered) {
    struct Case {
        int w, h, wantW, wantH;
        bool jpeg;  // reduced by the decoder to 500 x 125 on the way
    } cases[] = {{1000, 250, 320, 80, false}, {250, 1000, 80, 320, false}, {37, 21, 37, 21, false}, {2000, 500, 320, 80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.jpeg ? " JPEG" : " PNG"));
        Context ctx;
        auto picture = std::make_shared<BitmapData>(c.w, c.h, false);
        picture->fillRect({0, 0, double(c.w) / 2, double(c.h)}, 0xFFFF0000);
        picture->fillRect({double(c.w) / 2, 0, double(c.w) / 2, double(c.h)}, 0xFF0000FF);
        Bytes encoded = c.jpeg ? encodeJpeg(*picture, 95) : encodePng(*picture);
        const std::size_t before = bytesAwaitingDecode();
        std::optional<DecodeResult> got;
        decodeAsync(encoded, [&](DecodeResult r) { got = std::move(r); }, 320);
        const std::size_t decoded = std::size_t(c.wantW) * c.wantH * 4;
        for (int i = 0; i < 5000 && bytesAwaitingDecode() != before + decoded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(bytesAwaitingDecode(), before + decoded) << "decoded, not yet delivered";
        for (int i = 0; i < 100 && !got; ++i) ctx.runtime().advanceFrame();
        ASSERT_TRUE(got && *got) << (got ? got->error : "nothing delivered");
        EXPECT_EQ(bytesAwaitingDecode(), before);
        const auto& b = *got->bitmap;
        ASSERT_EQ(b.width(), c.wantW);
        ASSERT_EQ(b.height(), c.wantH);
        auto near = [&](std::uint32_t p, std::uint32_t want) {
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > (c.jpeg ? 6 : 0)) return false;
            return true;
        };
        EXPECT_TRUE(near(b.getPixel32(b.width() / 4, b.height() / 2), 0xFFFF0000u));
        EXPECT_TRUE(near(b.getPixel32(b.width() * 3 / 4, b.height() / 2), 0xFF0000FFu));
    }
}
