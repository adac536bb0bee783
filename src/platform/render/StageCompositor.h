#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/media/BitmapData.h"

namespace platform {

namespace render {
class GroupCache;
}

// Draws the stage frame after frame into the same picture, redrawing only where something changed
// since the previous frame: every drawn piece (an object's own content, or a whole filtered or
// colour-transformed subtree) is compared by identity, placement, colours, content revision and
// stacking order. Filtered and colour-transformed subtrees are kept as finished pictures while they
// do not change, so a still glow is not blurred again. Content that cannot report its changes is
// redrawn every frame.
class StageCompositor {
public:
    StageCompositor();
    ~StageCompositor();

    // Draws root (its own transform included) under `view` into target over `background` (0xRRGGBB).
    // Returns whether any pixel was drawn again.
    bool render(BitmapData& target, const DisplayObject& root, const Matrix& view, std::uint32_t background);
    // The next frame is drawn whole.
    void invalidate() { valid_ = false; }
    // Rasters the art that a whole frame of root under `view` into a target of this size draws,
    // without drawing it: start-up has it made while the window is being opened. The frame then
    // finds it made; art placed otherwise by then is rastered as usual.
    void prepareArt(int width, int height, const DisplayObject& root, const Matrix& view) const;
    // With it on, a frame that brings large art without rasters (a screen coming in) has them made
    // on helper threads and is drawn once they are ready: until then render() draws nothing, and
    // the target goes on showing the last frame (for at most kArtWaitMs, then it waits for them).
    // A whole frame (the first, a new size) is drawn at once, its rasters made side by side.
    void setArtAhead(bool on) { artAhead_ = on; }
    static constexpr double kArtWaitMs = 300;
    // Share of the target's pixels the last frame redrew (0 to 1), and where (device pixels).
    double lastRedrawnShare() const { return lastShare_; }
    const std::vector<Rectangle>& lastRedrawn() const { return damage_; }
    // Offscreen pictures made so far for filtered or colour-transformed subtrees.
    std::uint64_t offscreenPicturesMade() const;

    struct Piece {
        std::uint64_t id;
        std::uint64_t key;
        Rectangle bounds;  // device pixels, whole and clipped to the target
        bool untracked;
        OpaqueCore opaque;  // device pixels it paints fully opaque, as far as known
    };

private:
    std::vector<Piece> previous_;
    bool valid_ = false;
    const BitmapData* target_ = nullptr;
    int width_ = 0, height_ = 0;
    Matrix view_;
    std::uint32_t background_ = 0;
    double lastShare_ = 1;
    std::vector<Rectangle> damage_;
    std::unique_ptr<render::GroupCache> cache_;
    bool artAhead_ = false;
    double waitingSinceMs_ = -1;  // when the frame began to wait for its rasters
};

}  // namespace platform
