/*
 * Turns application state changes into events: a repeated activate or deactivate does nothing, and
 * the flag changes before listeners hear of it.
 */
#include "platform/core/Application.h"

namespace platform {

void Application::activate() {
    if (active_) return;
    active_ = true;
    dispatchEvent(Event::ACTIVATE);
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    dispatchEvent(Event::DEACTIVATE);
}

void Application::exit() {
    if (quit_) return;
    Event e(Event::EXITING, false, true);
    // A prevented exit leaves quit_ false, so a later call asks again.
    if (dispatchEvent(e)) quit_ = true;
}

void Application::keyDown(Key key, int keyCode) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, key, keyCode);
    bool doDefault = dispatchEvent(e);
    if (doDefault && key == Key::Back) exit();
}

}  // namespace platform
