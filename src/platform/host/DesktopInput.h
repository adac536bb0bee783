#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/core/Application.h"
#include "platform/display/Stage.h"

namespace platform {

// The desktop's pointer input, from SDL's events to the stage: the mouse, and fingers on a touch
// screen. A finger is a touch of the stage (Stage::touchDown ...), the first one the pointer; the
// mouse events the system makes from the same fingers are dropped, so a tap presses once. Fingers
// of a touchpad are left to the pointer the system makes of them.
class DesktopInput {
public:
    // Whether a touch device is a screen (its fingers come at window positions); by default what
    // SDL says of it, where a device it does not know counts as a screen.
    using IsScreen = std::function<bool(SDL_TouchID)>;
    DesktopInput(Stage& stage, Application& app, IsScreen isScreen = sdlIsScreen)
        : stage_(stage), app_(app), isScreen_(std::move(isScreen)) {}
    static bool sdlIsScreen(SDL_TouchID device);

    // Routes a mouse or finger event for a window of that size (in the window's units, as mouse
    // events are given); false for any other event.
    bool handle(const SDL_Event& e, int windowWidth, int windowHeight);

private:
    Point toStage(double wx, double wy, int w, int h) const;
    int fingerId(SDL_TouchID device, SDL_FingerID finger, bool make);

    Stage& stage_;
    Application& app_;
    IsScreen isScreen_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace platform
