#pragma once
#include <string>

#include "platform/display/MovieClip.h"

namespace game {

// The transform bar: twelve buttons that restack, scale, mirror, rotate or delete the current item,
// and the room's undo. It keeps no state; every click works on the item current at that moment in
// the room on screen, the undo on that room's history (shown faded while it has nothing to undo).
// "To the back" keeps an item above the room's wallpapers and floors (game/RoomStacking.h).
class ControlBar : public platform::MovieClip {
public:
    static constexpr const char* kButtons[] = {"deleteBtn", "turnBtn", "rotationBtn", "rotationBtnR",
                                               "smallBtn",  "largeBtn", "xLargeBtn",  "xSmallBtn",
                                               "yLargeBtn", "ySmallBtn", "upBtn",     "downBtn"};

    static constexpr const char* kUndo = "undoBtn";
    static constexpr double kUndoFaded = 0.45;
    // The sizes and the turn the buttons give: scaling stops beyond these, a turn is a step of
    // kTurnDegrees. Gestures keep to the same.
    static constexpr double kSmallest = 0.5 * 0.85;
    static constexpr double kLargest = 1.5 * 1.05;
    static constexpr double kTurnDegrees = 6;

    void constructed() override;
    // The effect of the button of that name on the current item of the room on screen.
    static void apply(const std::string& button);
};

}  // namespace game
