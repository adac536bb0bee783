// The desktop's pointer input fed with the events SDL gives for a touch screen: each finger's
// down, motion and up, and the mouse events the system makes from the same finger.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/DesktopInput.h"

using namespace platform;

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 42) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

struct Seen {
    std::vector<std::string> events;
};

TEST(DesktopInput, AFingerIsOnePointerAndTheMouseEventsMadeFromItAreNotCountedAgain) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    ctx.set<Stage>(stage);
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 640, 768);  // the left half of the stage
    button->graphics().endFill();
    stage->addChild(button);
    Seen seen;
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK})
        button->addEventListener(type, [&seen, type](Event&) { seen.events.push_back(type); });
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END})
        stage->addEventListener(type, [&seen, type](Event& ev) {
            auto& t = static_cast<TouchEvent&>(ev);
            seen.events.push_back(std::string(type) + (t.isPrimaryTouchPoint ? "*" : "") + "@" +
                                  std::to_string(int(t.stageX)) + "," + std::to_string(int(t.stageY)));
        });
    // Device 42 is the screen, 43 a touchpad.
    DesktopInput input(*stage, ctx.app(), [](SDL_TouchID device) { return device == 42; });
    // A window of 640 x 384: half the stage's size. Finger 7 taps the left half, finger 9 lands on
    // the right half while 7 is down; SDL follows each of 7's events with the mouse's.
    const SDL_Event events[] = {
        finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f),
        mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 160, 192),
        mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 160, 192),
        finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f),
        finger(SDL_FINGERMOTION, 9, 0.8f, 0.5f),
        finger(SDL_FINGERMOTION, 7, 0.2f, 0.5f),
        mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 128, 192),
        finger(SDL_FINGERUP, 9, 0.8f, 0.5f),
        finger(SDL_FINGERUP, 7, 0.2f, 0.5f),
        mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 128, 192),
    };
    for (const auto& e : events) EXPECT_TRUE(input.handle(e, 640, 384));
    const std::vector<std::string> want{
        "mouseDown", "touchBegin*@320,384", "touchBegin@960,384", "touchEnd@1024,384", "mouseUp", "click",
        "touchEnd*@256,384",
    };
    EXPECT_EQ(seen.events, want);
    EXPECT_EQ(stage->touches().size(), 0u);

    // The mouse itself still presses; an event of another kind is not input's.
    seen.events.clear();
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 0, 100, 100), 640, 384);
    input.handle(mouse(SDL_MOUSEBUTTONUP, 0, 100, 100), 640, 384);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"mouseDown", "mouseUp", "click"}));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(input.handle(key, 640, 384));
    // A finger lifted that was never seen down is nothing; a touchpad's fingers are left to the
    // pointer the system makes of them.
    seen.events.clear();
    input.handle(finger(SDL_FINGERUP, 11, 0.1f, 0.1f), 640, 384);
    input.handle(finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f, 43), 640, 384);
    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(stage->touches().size(), 0u);
}

// A finger down when the app goes to the background: its lift may never come, so the fingers are
// forgotten then; the pointer is let go without a click and the next finger presses again.
TEST(DesktopInput, FingersDownWhenTheAppLeavesTheForegroundAreForgotten) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    ctx.set<Stage>(stage);
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 640, 768);
    button->graphics().endFill();
    stage->addChild(button);
    std::vector<std::string> seen;
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK})
        button->addEventListener(type, [&seen, type](Event&) { seen.push_back(type); });
    stage->touchDown(1, 100, 100);
    stage->touchDown(2, 200, 100);
    stage->cancelTouches();
    EXPECT_EQ(stage->touches().size(), 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown", "mouseUp"}));
    stage->touchDown(3, 100, 100);
    stage->touchUp(3, 100, 100);
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown", "mouseUp", "mouseDown", "mouseUp", "click"}));
}

}  // namespace
