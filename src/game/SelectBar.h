#pragma once
#include <functional>

#include "platform/display/MovieClip.h"

namespace game {

// The room chooser: two room thumbnails d1 and d2 (frame 1 plain, frame 2 chosen). A click marks the
// clicked one chosen and calls its callback, which the main timeline sets. Its more button opens the
// more-games screen, over the chooser or the room behind it.
class SelectBar : public platform::MovieClip {
public:
    std::function<void()> d1Call, d2Call;
    void constructed() override;

private:
    void choose(int room);
};

}  // namespace game
