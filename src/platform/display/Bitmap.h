/*
 * A display object whose content is a shared pixel buffer, which may be null: it then has empty
 * bounds and revision 0.
 */
#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/media/BitmapData.h"

namespace platform {

// Shows a BitmapData at one unit per pixel.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing = false) : smoothing(smoothing), data_(std::move(data)) {}
    const BitmapDataPtr& bitmapData() const { return data_; }
    void setBitmapData(BitmapDataPtr d) { data_ = std::move(d); }
    bool smoothing;

    Rectangle contentBounds() const override { return data_ ? data_->rect() : Rectangle{}; }
    bool hitContent(double lx, double ly) const override;
    void drawContent(cairo_t* cr) const override;
    // Doubling leaves the lowest bit free for smoothing: version 5 gives 10 or 11, which no other
    // version can give.
    std::uint64_t contentRevision() const override { return data_ ? data_->version() * 2 + smoothing : 0; }

private:
    BitmapDataPtr data_;
};

}  // namespace platform
