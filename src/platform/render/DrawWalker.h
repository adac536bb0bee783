#pragma once
#include <cmath>
// The compositor's drawing walk, shared by one-off drawing (Renderer) and the stage's retained
// frames (StageCompositor). Internal to the render folder.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::render {

// Folds a value into a running hash (the keys of pieces and pictures).
// The whole pixel a finished group picture is placed at, and the part of a pixel it was drawn at:
// a position that arithmetic leaves a hair below a whole pixel counts as that pixel, so a picture
// moved by whole pixels is found again.
inline double wholePixel(double v) { return std::floor(v + 1e-6); }
inline double pixelFraction(double v) { return std::round((v - wholePixel(v)) * 1e6) / 1e6 + 0.0; }  // never -0
inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
inline std::uint64_t mix(std::uint64_t h, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return mix(h, bits);
}

// A subtree kept as a picture: the key of its content and placement, and where it lands on the
// target this frame (worked out once, by the compositor's listing).
struct GroupKey {
    std::uint64_t key;
    Rectangle device;
};

// Device bounds of an object and its subtree under m, filters' reach included.
Rectangle subtreeDeviceBounds(const DisplayObject& o, const Matrix& m, bool ownFilters = true);

// An object squeezed flat (a scale of 0, as the hidden consent-settings button has) shows nothing,
// and its matrix must never reach cairo: a matrix without an inverse puts the whole drawing context
// into an error state, and nothing drawn after it would show.
inline bool collapsed(const Matrix& m) { return m.a * m.d - m.b * m.c == 0; }

// Filtered and colour-transformed objects kept as finished offscreen pictures between frames.
// A picture is reused while its key (content, filters, colours and the placement up to a whole-pixel
// move, as the stage compositor works it out) stays the same; pictures of objects that are no longer
// drawn are dropped at the end of the frame.
class GroupCache {
public:
    GroupCache() = default;
    GroupCache(const GroupCache&) = delete;
    GroupCache& operator=(const GroupCache&) = delete;
    ~GroupCache();

    // This frame's keys by render id, and the device area pictures are made for.
    void beginFrame(std::unordered_map<std::uint64_t, GroupKey> keys, Rectangle area);
    void endFrame();
    // Number of offscreen pictures made since the cache was created.
    std::uint64_t made() const { return made_; }
    // When the walk will reuse the group's kept picture under m, where that is fully opaque (device
    // pixels); nullopt when it is to be made (the walk draws the subtree).
    std::optional<OpaqueCore> keptAt(std::uint64_t id, const GroupKey& group, const Matrix& m,
                                     const Rectangle& area) const;

private:
    friend struct Walker;
    struct Entry {
        std::uint64_t key = 0;
        cairo_surface_t* surface = nullptr;
        int dx = 0, dy = 0;  // picture origin relative to the whole-pixel part of the placement
        OpaqueCore core;     // in the picture's pixels
        Rectangle ink;       // likewise: nothing is painted outside it
    };
    // Made whole while that stays within a few targets' worth of pixels, so that a move finds it
    // again; a larger one is made over what the target can show. A picture cut at the target's edge
    // belongs to its exact place: its key has that place in it.
    static bool madeWhole(const Rectangle& device, const Rectangle& area);
    static std::uint64_t pictureKey(const GroupKey& group, const Matrix& m, const Rectangle& area);
    std::unordered_map<std::uint64_t, GroupKey> keys_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    Rectangle area_;
    std::uint64_t made_ = 0;
};

struct Walker {
    cairo_t* cr;
    bool smoothing = true;
    // When set, only content meeting one of these device rectangles is drawn.
    const std::vector<Rectangle>* cull = nullptr;
    GroupCache* cache = nullptr;
    // When set, a piece (an object's own content, or a group picture) listed here by render id is
    // drawn only inside its device rectangles: the rest of it lies under opaque pieces drawn later.
    // An empty list hides it.
    const std::unordered_map<std::uint64_t, std::vector<Rectangle>>* visible = nullptr;
    // Clips of containers and groups pushed around what is being drawn: where there are none, the
    // rectangles of `visible` lie inside the clip.
    int clips = 0;

    void drawSubtree(const DisplayObject& o, const Matrix& m);
    // Draws one object with its own colour transform and alpha; m maps its local units to device pixels.
    void drawObject(const DisplayObject& o, const Matrix& m, ColorTransform ct, double alpha, bool checkVisible,
                    bool useFilters = true);

private:
    bool culled(const Rectangle& device) const;
    // Clips to the visible part of object o's piece; false when none of it shows. Balanced by
    // endVisible with the same id.
    bool beginVisible(const DisplayObject& o);
    void endVisible(const DisplayObject& o);
    // Draws o on a new picture covering the device rectangle [x0, x0 + w) x [y0, y0 + h).
    cairo_surface_t* offscreen(const DisplayObject& o, const Matrix& m, const ColorTransform& ct, bool colour,
                               const std::vector<std::shared_ptr<BitmapFilter>>& filters, int x0, int y0, int w,
                               int h);
};

// Applies a colour transform to premultiplied ARGB32 pixels in place.
void applyColorTransform(std::uint32_t* px, int width, int height, int stride, const ColorTransform& ct);

}  // namespace platform::render
