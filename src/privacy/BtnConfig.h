#pragma once
#include <memory>

#include "platform/display/MovieClip.h"

namespace privacy {

// The settings-corner widget, the one clip inside the library clip BtnConfigMc. Its first child
// `menu` shows the controller's privacy, forget and consent-settings buttons laid out for its corner
// (frame 2k - 1 for corner k, 2k with the consent-settings button); its second child `btnConfig` is a
// toggle, hidden from the start. It sits itself into the nearest corner when it enters the display
// and takes itself away when its holder moves to another frame or it leaves the stage.
class BtnConfig : public platform::MovieClip {
public:
    void constructed() override;

    int _orientation = 1;  // 1 top left, 2 top right, 3 bottom right, 4 bottom left
    std::weak_ptr<platform::MovieClip> _stg;
    int _stgFrm = 0;

private:
    void entered();
    void place(platform::DisplayObject& outer);
    void check();
    void toggle();
    platform::MovieClipPtr menu_, btnConfig_;
    platform::ListenerId check_ = 0, toggle_ = 0;
};

}  // namespace privacy
