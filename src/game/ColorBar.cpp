#include "game/ColorBar.h"

#include <cmath>

#include "game/BasicMC.h"
#include "game/Room.h"
#include "platform/display/MouseEvent.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace game {

void ColorBar::constructed() {
    buttonMode = true;
    if (auto art = getChildByName("mc")) {
        // Rounding up keeps a partly covered last column or row: art 120.3 wide gets 121 columns.
        int w = static_cast<int>(std::ceil(art->width())), h = static_cast<int>(std::ceil(art->height()));
        if (w > 0 && h > 0) {
            auto pixels = std::make_shared<platform::BitmapData>(w, h, true, 0);
            platform::Renderer::Options opt;
            opt.ignoreRootTransform = true;
            platform::Renderer::renderTo(*pixels, *art, opt);
            snapshot_ = std::make_shared<platform::Bitmap>(pixels);
            // With the artwork's own matrix and child index the snapshot lies exactly where the
            // artwork did, so the artwork can be hidden.
            snapshot_->setMatrix(art->matrix());
            addChildAt(snapshot_, getChildIndex(art.get()));
        }
        art->setVisible(false);
    }
    addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) {
        auto& m = static_cast<platform::MouseEvent&>(e);
        if (auto c = colorAt(m.stageX, m.stageY)) setMcColor(c);
    });
    addEventListener(platform::MouseEvent::MOUSE_MOVE, [this](platform::Event& e) {
        auto& m = static_cast<platform::MouseEvent&>(e);
        if (auto c = colorAt(m.stageX, m.stageY)) setTempMcColor(c);
    });
    addEventListener(platform::MouseEvent::ROLL_OUT, [this](platform::Event&) { resetMcColor(); });
}

std::uint32_t ColorBar::colorAt(double stageX, double stageY) const {
    if (!snapshot_) return 0;
    // In the snapshot's local space one unit is one pixel, whatever scale or position the panel
    // has on the stage.
    platform::Point p = snapshot_->globalToLocal({stageX, stageY});
    const auto& pixels = snapshot_->bitmapData();
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    // The negative test uses p itself, because the cast truncates towards zero: -0.4 would become
    // column 0 and pass.
    if (p.x < 0 || p.y < 0 || x >= pixels->width() || y >= pixels->height()) return 0;
    std::uint32_t argb = pixels->getPixel32(x, y);
    // The alpha byte is dropped from a visible pixel: 0xFF3366CC gives 0x3366CC.
    return (argb >> 24) == 0 ? 0 : argb & 0xFFFFFF;
}

void ColorBar::colorize(std::uint32_t color, double amount, double seconds, bool item, bool indicator) {
    platform::TweenVars v;
    v.colorize = platform::ColorizeVars{color, amount};
    if (item)
        if (auto mc = BasicMC::currentInRoom()) platform::Tween::to(mc, seconds, v);
    if (indicator)
        if (auto ind = cMc_.lock()) platform::Tween::to(ind, seconds, v);
}

void ColorBar::setMcColor(std::uint32_t color) {
    auto mc = BasicMC::currentInRoom();
    if (!mc) return;
    if (auto* room = Room::of(mc->parent())) room->change(RoomChange::Recoloured, mc, [color](BasicMC& m) { m.tint = color; });
    setTempMcColor(color);
}

void ColorBar::setTempMcColor(std::uint32_t color) {
    auto mc = BasicMC::currentInRoom();
    if (!mc) return;
    // Item and indicator are tweened by separate calls because their amounts and durations differ.
    colorize(color, 1, 0.1, true, false);
    mc->glowOn(0.2);
    colorize(color, 2, 0.3, false, true);
}

void ColorBar::resetMcColor() {
    auto mc = BasicMC::currentInRoom();
    if (!mc) return;
    // An untinted item goes to amount 0, which takes the preview off; the red passed along has no
    // weight.
    if (mc->tint != 0) colorize(mc->tint, 1, 0.3, true, true);
    else colorize(0xFF0000, 0, 0.3, true, true);
}

void ColorBar::resetColor() {
    auto mc = BasicMC::currentInRoom();
    if (!mc) return;
    if (auto* room = Room::of(mc->parent())) room->change(RoomChange::Recoloured, mc, [](BasicMC& m) { m.tint = 0; });
    colorize(0xFF0000, 0, 0.3, true, true);
}

}  // namespace game
