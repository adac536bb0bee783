#include "platform/services/ModalKeys.h"

#include <limits>

#include "platform/core/Context.h"

namespace platform {

ModalKeys::ModalKeys(std::function<void()> back) : app_(&Context::current().app()) {
    // The answer is held by the listener itself: it may end this object's life.
    id_ = app_->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [back = std::move(back)](Event& e) {
            e.stopImmediatePropagation();
            e.preventDefault();
            auto* key = dynamic_cast<KeyboardEvent*>(&e);
            if (key && key->key == Key::Back && back) back();
        },
        false, std::numeric_limits<int>::max());
}

ModalKeys::~ModalKeys() {
    if (Context::exists() && &Context::current().app() == app_) app_->removeEventListener(id_);
}

}  // namespace platform
