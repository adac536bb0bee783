/*
 * Turns a placeholder clip into a banner request: on reaching the stage it measures itself, scales
 * the matching design to that size and asks the facade to show a banner inside it. Leaving the
 * stage hides the banner. A registry kept in the platform context lets other code find a
 * placeholder by its parent's name.
 */
#include "promotion/construct/Quillfen.h"

#include <cmath>
#include <map>

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "promotion/QuillFen.h"

namespace promotion {

namespace {
struct Registry {
    std::map<std::string, std::weak_ptr<Quillfen>> byParent;
};
Registry& registry() { return platform::Context::current().single<Registry>(); }
}  // namespace

Quillfen::Quillfen() = default;

void Quillfen::bind() { platform::Library::bind<Quillfen>("Quillfen"); }

void Quillfen::constructed() {
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) {
        // Events from children can reach this listener too; they must not trigger a request.
        if (e.target() != this) return;
        // A clip can enter the stage many times, so the flag prevents a second removal listener.
        if (!_listening) {
            _listening = true;
            addEventListener(platform::Event::REMOVED_FROM_STAGE, [this](platform::Event& ev) {
                if (ev.target() == this) hide();
            });
        }
        request();
        // Weak pointers do not keep a placeholder alive, so getInstance returns null once it is
        // gone. A later placeholder under a parent of the same name replaces the earlier entry.
        if (auto* p = parent()) registry().byParent[p->name] = std::static_pointer_cast<Quillfen>(shared_from_this());
    });
}

std::shared_ptr<Quillfen> Quillfen::getInstance(const platform::DisplayObject& clip) {
    auto it = registry().byParent.find(clip.name);
    return it == registry().byParent.end() ? nullptr : it->second.lock();
}

void Quillfen::hide() {
    try {
        QuillFen::hide();
    } catch (const std::exception& e) {
        platform::log(std::string("[quillfen] hide failed: ") + e.what());
    }
}

void Quillfen::show() { request(); }

void Quillfen::setVisible(bool v) {
    platform::log(v ? "[quillfen] set visible true" : "[quillfen] set visible false");
    platform::MovieClip::setVisible(v);
}

void Quillfen::request() {
    auto* p = parent();
    if (!p) return;
    // Measured before the scale is reset, since the editor's scaling is part of the size. The
    // banner goes inside this clip and would otherwise be scaled as well.
    double W = std::abs(width()), H = std::abs(height());
    setScaleX(1), setScaleY(1);
    auto btn = getChildByName("quillfen_btn");
    if (btn) {
        btn->setWidth(W);
        btn->setHeight(H);
        btn->setVisible(false);
    }
    bool horizontal = W > H;
    const Design& d = horizontal ? kHorizontal : kVertical;
    double bw = btn ? btn->width() : W, bh = btn ? btn->height() : H;
    // A 390 x 150 placeholder is horizontal and gives 0.5 for both ratios: the container sits at
    // 10, 10, measures 371 x 132 and has thumbnails of 121. A square counts as vertical.
    double rw = bw / d.b_w, rh = bh / d.b_h;
    QuillFen::show(horizontal ? "horizontal" : "vertical", 0, 0, W, H, *this, std::floor(d.c_x * rw),
                   std::floor(d.c_y * rh), std::floor(d.c_w * rw), std::floor(d.c_h * rh), std::floor(d.t_s * rh));
}

}  // namespace promotion
