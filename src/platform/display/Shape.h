/*
 * Passes bounds, hit test, drawing and revision on to one Graphics held by value, so whatever is
 * drawn through graphics() shows up in all four without the shape keeping any state of its own.
 */
#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

// A non-interactive vector drawing.
class Shape : public DisplayObject {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(double lx, double ly) const override { return graphics_.hit(lx, ly); }
    void drawContent(cairo_t* cr) const override { graphics_.draw(cr); }
    std::uint64_t contentRevision() const override { return graphics_.revision(); }

private:
    Graphics graphics_;
};

}  // namespace platform
