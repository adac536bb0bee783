#include "platform/services/ModalKeys.h"

#include "platform/core/Context.h"

namespace platform {

ModalKeys::ModalKeys(std::function<void()> back, int priority) : app_(&Context::current().app()) {
    // The answer is held by the listener itself: it may end this object's life.
    id_ = app_->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [back = std::move(back)](Event& e) {
            e.stopImmediatePropagation();
            e.preventDefault();
            auto* key = dynamic_cast<KeyboardEvent*>(&e);
            if (key && key->key == Key::Back && back) back();
        },
        false, priority);
}

ModalKeys::~ModalKeys() {
    if (Context::exists() && &Context::current().app() == app_) app_->removeEventListener(id_);
}

}  // namespace platform
