/*
 * Mirrors the app's activation in backgroundMode: the constructor reads the present state, then
 * two listeners track changes.
 */
#include "game/neighbours/LeaveUi.h"

#include "platform/core/Context.h"

namespace game {

LeaveUi::LeaveUi(platform::Stage*, platform::DisplayObjectContainer*) {
    auto& app = platform::Context::current().app();
    backgroundMode = !app.active();
    onDeactivate_ = app.addEventListener(platform::Event::DEACTIVATE, [this](platform::Event&) { backgroundMode = true; });
    onActivate_ = app.addEventListener(platform::Event::ACTIVATE, [this](platform::Event&) { backgroundMode = false; });
}

LeaveUi::~LeaveUi() {
    // The listeners capture this, so they must go before the object does, unless the context has
    // already gone.
    if (!platform::Context::exists()) return;
    auto& app = platform::Context::current().app();
    app.removeEventListener(onDeactivate_);
    app.removeEventListener(onActivate_);
}

}  // namespace game
