#pragma once
#include <memory>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tween.h"

namespace game {

// A placed item: one clip with a frame per catalogue entry, stopped on its entry. Items are
// highlighted on hover and while grabbed, and dragged with the pointer; one let go outside the room
// goes up in a puff, one let go under a panel comes to rest within reach (game/RoomReach.h).
// Exactly one item is current: the one the transform and colour bars act on.
// Every change to an item in a room's layer goes through its Room (game/Room.h).
class BasicMC : public platform::MovieClip {
public:
    // The current item (class-wide, per application context); null when there is none.
    static std::shared_ptr<BasicMC>& mc();
    // The current item when it lies in the room on screen (Main::dMc), else null: the transform
    // and colour bars act on nothing else.
    static std::shared_ptr<BasicMC> currentInRoom();

    bool isSelect = false;
    std::uint32_t glowColor = 0xFFFF00;
    int blur = 15;
    // The colour given by the colour bar; 0 means none.
    std::uint32_t tint = 0;
    // Its number in its room's kept history (Room::serialOf); 0 until it is given one.
    std::uint32_t serial = 0;

    void constructed() override;
    // Takes the highlight off; the item stays current.
    void removeFileter();
    void glowOn(double seconds = 0.3);
    void glowOff(double strength = 2);
    // Ends a drag where the item stands, without the drop test: the screen it was dragged on is
    // changing. The move is one step of its room. Nothing happens when the item is not held.
    void letGo();
    // Whether a pointer holds the item (from its press to its release).
    bool held() const { return stageUp_ != 0; }

private:
    void grab();
    void drop();
    // Stops following the pointer; whether the item was held.
    bool release();
    // The highlight in the item's glow colour.
    platform::GlowVars glow(double alpha, double blur, double strength) const;
    platform::ListenerId stageUp_ = 0;
};

class Mc1 : public BasicMC {};
class Mc2 : public BasicMC {};

}  // namespace game
