#pragma once
#include <memory>

#include "platform/core/Json.h"
#include "platform/display/MovieClip.h"

namespace promotion {

class Frame1;
class Background;

// The promotion banner's builders. The lists, icons and geometry are the facade's
// (QuillFen::state()); what is kept here is the banner's own display: the root clip, the thumb
// container, both backgrounds and the carousel clip `McQuillfenBanner`, which is made at the first
// carousel build and reused by every later one.
struct BannerDisplay {
    static constexpr double CAROUSEL_W = 290, CAROUSEL_H = 240;
    static constexpr double TURN_SECONDS = 5;
    static constexpr int CAROUSEL_ICON = 140;
    static constexpr const char* kCarouselClass = "McQuillfenBanner";

    std::shared_ptr<platform::Sprite> root, thumbs;
    std::shared_ptr<Background> backgroundH, backgroundV;
    double gap = 0;
    platform::MovieClipPtr carousel;
    int position = 0;
    double pause = 0, turnTimer = 0;

    static BannerDisplay& current();
};

// Both backgrounds from the registration answer's image_h and image_v; their pictures start loading.
void buildBackgrounds(const platform::Json& registrationAnswer);
// Icons for the first `total` games of dataNextLoaded, appended to iconsNext; their pictures load.
void loadBannerImages();
// Thumbnail size and gap of the three-thumbnail banner from the container (params are updated).
void setThumbDimentions();
// The three-thumbnail banner (version 1) in the banner host.
void constructV1();
// The carousel banner (any other version) in the banner host.
void constructV2();
// Shows the game `step` places on in the carousel; `effect` plays the transition over a new icon.
void showNextBannerIcon(int step, bool effect = true);
// What `hide` takes away: the icons (and the carousel's decorations stop) and the banner root.
void cleanIcons();
void clean();
void cleanBanner();
// An icon picture arrived: the carousel on screen shows its current game again, without the effect.
void iconLoaded(Frame1& icon);

}  // namespace promotion
