#include "platform/host/DesktopInput.h"

#include <algorithm>

namespace platform {

bool DesktopInput::sdlIsScreen(SDL_TouchID device) {
    SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
    return type != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE && type != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

Point DesktopInput::toStage(double wx, double wy, int w, int h) const {
    return {wx * double(stage_.stageWidth()) / std::max(1, w), wy * double(stage_.stageHeight()) / std::max(1, h)};
}

int DesktopInput::fingerId(SDL_TouchID device, SDL_FingerID finger, bool make) {
    auto key = std::make_pair(device, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!make) return 0;
    int id = nextFinger_++;
    if (nextFinger_ > 1000000) nextFinger_ = 1;
    fingers_[key] = id;
    return id;
}

bool DesktopInput::handle(const SDL_Event& e, int w, int h) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger's, seen as a finger
            {
                Point p = toStage(e.motion.x, e.motion.y, w, h);
                stage_.pointerMove(p.x, p.y);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                Point p = toStage(e.button.x, e.button.y, w, h);
                down ? stage_.pointerDown(p.x, p.y) : stage_.pointerUp(p.x, p.y);
            } else if (down && e.button.button == SDL_BUTTON_X1) {
                app_.keyDown(Key::Back);  // the mouse's back button is the device's back key
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!isScreen_(e.tfinger.touchId)) return true;
            // A screen's fingers come normalised to the window.
            Point p = toStage(double(e.tfinger.x) * w, double(e.tfinger.y) * h, w, h);
            if (e.type == SDL_FINGERDOWN) {
                stage_.touchDown(fingerId(e.tfinger.touchId, e.tfinger.fingerId, true), p.x, p.y);
            } else if (int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false)) {
                if (e.type == SDL_FINGERMOTION) {
                    stage_.touchMove(id, p.x, p.y);
                } else {
                    fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
                    stage_.touchUp(id, p.x, p.y);
                }
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace platform
