#include "privacy/BtnConfig.h"

#include <algorithm>

#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "privacy/PrivacyPolicy.h"

namespace privacy {

namespace {
// The far point toward a corner the widget starts from before it is held on the screen.
constexpr double kMagnetFar = 5000;

// Puts the button into a place of the menu, in the place's placeholder's stead.
void fill(platform::MovieClip& menu, const char* place, const platform::MovieClipPtr& button) {
    // Child 0 is removed unless it is already this button, so filling the same place again does
    // not remove the button first.
    auto holder = menu.child<platform::DisplayObjectContainer>(place);
    if (!holder || !button) return;
    if (holder->numChildren() > 0 && holder->getChildAt(0) != button) holder->removeChildAt(0);
    holder->addChildAt(button, 0);
}
}  // namespace

// Children are taken by index, so their order in the library clip matters. A missing child or one
// of another type leaves a null pointer, which the later steps check.
void BtnConfig::constructed() {
    menu_ = std::dynamic_pointer_cast<platform::MovieClip>(numChildren() > 0 ? getChildAt(0) : nullptr);
    btnConfig_ = std::dynamic_pointer_cast<platform::MovieClip>(numChildren() > 1 ? getChildAt(1) : nullptr);
    if (btnConfig_) btnConfig_->setVisible(false);
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) {
        // Only the widget's own arrival counts; the event of a child carries another target.
        if (e.target() == this) entered();
    });
}

void BtnConfig::entered() {
    platform::Stage* st = stage();
    auto outer = parentShared();
    if (!st || !outer || !menu_) return;
    platform::Point at = localToGlobal({0, 0});
    double cx = st->stageWidth() / 2.0, cy = st->stageHeight() / 2.0;
    if (at.x == cx || at.y == cy) _orientation = 1;
    else if (at.y < cy) _orientation = at.x < cx ? 1 : 2;
    else _orientation = at.x > cx ? 3 : 4;
    if (btnConfig_ && !toggle_)
        toggle_ = btnConfig_->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { toggle(); });
    menu_->gotoAndStop(2 * _orientation - 1);
    place(*outer);
    auto& facade = PrivacyPolicy::INS();
    fill(*menu_, "btnPrv", facade.btnMainPrivacy());
    fill(*menu_, "btnFgt", facade.btnMainForget());
    fill(*menu_, "btnCns", facade.btnMainConsent());
    auto holder = std::dynamic_pointer_cast<platform::MovieClip>(outer->parentShared());
    _stg = holder;
    if (holder) {
        holder->addChild(outer);  // on top of what the holder shows
        _stgFrm = holder->currentFrame();
    }
    if (!check_) check_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { check(); });
    if (auto consent = facade.btnMainConsent(); consent && consent->scaleX() > 0) menu_->nextFrame();
}

void BtnConfig::place(platform::DisplayObject& outer) {
    auto& facade = PrivacyPolicy::INS();
    auto* holder = outer.parent();
    platform::Stage* st = stage();
    if (!holder || !st) return;
    if (facade.btnConfigMagnetCorner) {
        bool left = _orientation == 1 || _orientation == 4, top = _orientation == 1 || _orientation == 2;
        outer.setPosition(left ? -kMagnetFar : kMagnetFar, top ? -kMagnetFar : kMagnetFar);
    }
    // Scaled before measuring, so that the bounds below have the final size.
    outer.setScaleX(facade.btnConfigSize);
    outer.setScaleY(facade.btnConfigSize);
    // A border of -12 makes b = -22. With a half width of 30, x is then held between 8 and 1272 on
    // a stage 1280 wide, so the button may reach 22 past the edge. The inner std::max keeps the
    // upper limit from falling below the lower one, which std::clamp requires.
    double b = facade.btnConfigBorder - 10;
    double hw = 0, hh = 0;
    if (btnConfig_) {
        auto box = btnConfig_->getBounds(st);
        hw = box.width / 2;
        hh = box.height / 2;
    }
    platform::Point now = localToGlobal({0, 0});
    platform::Point held{std::clamp(now.x, hw + b, std::max(hw + b, st->stageWidth() - (hw + b))),
                         std::clamp(now.y, hh + b, std::max(hh + b, st->stageHeight() - (hh + b)))};
    // The shift is worked out in the holder's coordinates, because that is where outer's position
    // counts. If the holder is scaled by 2, a shift of 100 on the stage moves outer by 50.
    platform::Point from = holder->globalToLocal(now), to = holder->globalToLocal(held);
    outer.setPosition(outer.x() + to.x - from.x, outer.y() + to.y - from.y);
}

void BtnConfig::check() {
    auto holder = _stg.lock();
    if (stage() && holder && holder->currentFrame() == _stgFrm) return;
    removeEventListener(check_);
    check_ = 0;
    // The outer clip is removed only if it still sits in the remembered holder; one that has been
    // moved elsewhere stays.
    if (auto outer = parentShared(); outer && holder && outer->parent() == holder.get()) holder->removeChild(outer);
}

void BtnConfig::toggle() {
    if (!menu_ || !btnConfig_) return;
    menu_->setVisible(!menu_->visible());
    btnConfig_->gotoAndStop(menu_->visible() ? 2 : 1);
}

}  // namespace privacy
