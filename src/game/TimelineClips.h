#pragma once
#include "platform/display/MovieClip.h"

namespace game {

// The title screen clip: its play button leaves the title, its more button opens the more-games
// screen as the rooms' and the show screen's do.
class TitleClip : public platform::MovieClip {
public:
    void constructed() override;
};

// Holder of the consent gate's settings button.
class PrivacyTxtMc : public platform::MovieClip {
public:
    void constructed() override;
};

// The scene transition: rests on frame 1; if played, it signals the middle on frame 28 and the end
// on frame 34, where it stops.
class TransitionClip : public platform::MovieClip {
public:
    static constexpr const char* TRANSITION_MIDDLE = "TransitionMiddle";
    static constexpr const char* TRANSITION_COMPLETE = "TransitionComplete";
    void constructed() override;
};

}  // namespace game
