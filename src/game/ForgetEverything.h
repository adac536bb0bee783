#pragma once
#include <memory>

#include "game/YesNoAsk.h"
#include "platform/storage/Erase.h"

namespace game {

// A grown-up's "forget everything": the settings corner's forget button (behind the grown-up gate)
// asks ForgetAsk, and yes erases every file and store entry the game wrote, in each place it writes
// (of the registries the maker's games share, only this game's entry), then starts the game over
// in the same window as on a first start: the consent forms, new identifiers, a first
// registration, empty rooms. The pictures saved to the pictures folder are the family's and stay.
class ForgetEverything {
public:
    // Lets the settings corner's forget button ask (once the consent component exists).
    static void install();
    // What yes erases, resolved against the storage folders of the running game.
    static platform::ErasePlan plan();
    // Erases that and starts over, once the frame in progress is done.
    static void forget();
};

// The question, in the leave panel's style over the whole stage: a picture of the rooms and the
// answers falling into a bin and one short line in the family's language; "yes" (the bin) forgets, "no" (a heart kept)
// leaves everything as it was. The library symbol "ForgetAsk" holds it.
class ForgetAsk : public YesNoAsk {
public:
    static constexpr const char* kName = "forgetAsk";

    // Puts the question on top of the stage, unless it shows already. Returns it, or null.
    static std::shared_ptr<ForgetAsk> ask();

    void constructed() override;

private:
    void answered(bool yes) override;
};

}  // namespace game
