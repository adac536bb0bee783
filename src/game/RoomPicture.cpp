#include "game/RoomPicture.h"

#include <ctime>

#include "Settings.h"
#include "game/Voice.h"
#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/media/ImageCodec.h"
#include "platform/storage/Pictures.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
constexpr const char* kFlash = "cameraFlash";
constexpr const char* kFailed = "pictureFailed";
constexpr double kFlashSeconds = 0.45, kFailedSeconds = 2.5;

// "2027-01-03 18-05-22", local time: sorts by time, and no character a file system refuses.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

void takeAway(const std::weak_ptr<platform::DisplayObject>& weak) {
    if (auto o = weak.lock(); o && o->parent()) o->parent()->removeChild(o.get());
}

// A library symbol shown over the screen, blind to the pointer.
std::shared_ptr<platform::MovieClip> showOver(platform::DisplayObjectContainer& screen, const char* symbol,
                                              const char* name) {
    auto& library = platform::Library::current();
    auto clip = library.hasSymbol(symbol) ? library.createAs<platform::MovieClip>(symbol) : nullptr;
    if (!clip) return nullptr;
    clip->name = name;
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    screen.addChild(clip);
    return clip;
}

void flash(platform::DisplayObjectContainer& screen) {
    Voice::playEffect("Shutter");
    auto white = showOver(screen, "CameraFlash", kFlash);
    if (!white) return;
    white->setAlpha(0.9);
    platform::TweenVars v;
    v.alpha = 0;
    v.onComplete = [weak = std::weak_ptr<platform::DisplayObject>(white)] { takeAway(weak); };
    platform::Tween::to(white, kFlashSeconds, v);
}

void sayFailed(platform::DisplayObjectContainer& screen) {
    if (auto old = screen.getChildByName(kFailed)) screen.removeChild(old.get());
    auto card = showOver(screen, "PictureFailed", kFailed);
    if (!card) return;
    platform::Stage* stage = screen.stage();
    card->setPosition(stage ? stage->stageWidth() / 2.0 : 640, stage ? stage->stageHeight() / 2.0 : 384);
    card->setScaleX(0.7);
    card->setScaleY(0.7);
    platform::TweenVars pop;
    pop.scaleX = pop.scaleY = 1;
    platform::Tween::to(card, 0.25, pop);
    platform::TweenVars fade;
    fade.alpha = 0;
    fade.delay = kFailedSeconds;
    fade.onComplete = [weak = std::weak_ptr<platform::DisplayObject>(card)] { takeAway(weak); };
    platform::Tween::to(card, 0.4, fade);
}
}  // namespace

platform::BitmapDataPtr RoomPicture::draw(platform::DisplayObjectContainer& screen, const std::vector<std::string>& without) {
    platform::Stage* stage = screen.stage();
    int w = stage ? stage->stageWidth() : 1280, h = stage ? stage->stageHeight() : 768;
    std::vector<platform::DisplayObjectPtr> hidden;
    auto hide = [&](const std::string& name) {
        if (auto o = screen.getChildByName(name); o && o->visible()) {
            o->setVisible(false);
            hidden.push_back(o);
        }
    };
    for (auto& name : without) hide(name);
    hide(kFlash);
    hide(kFailed);
    auto picture = std::make_shared<platform::BitmapData>(w, h, false, 0xFFFFFFFF);
    platform::Matrix place = screen.concatenatedMatrix();
    picture->draw(screen, &place);
    for (auto& o : hidden) o->setVisible(true);
    return picture;
}

std::optional<std::filesystem::path> RoomPicture::take(platform::DisplayObjectContainer& screen,
                                                       const std::vector<std::string>& without) {
    if (screen.getChildByName(kFlash)) return std::nullopt;
    auto png = platform::encodePng(*draw(screen, without));
    std::string error = "the picture could not be encoded";
    auto path = png.empty() ? std::nullopt
                            : platform::writeNewFile(platform::picturesFolder(),
                                                     std::string(settings::kGameName) + " " + stamp(), ".png", png, &error);
    if (!path) {
        platform::log("[RoomPicture] the picture could not be kept: " + error);
        sayFailed(screen);
        return std::nullopt;
    }
    platform::log("[RoomPicture] kept " + path->string());
    flash(screen);
    return path;
}

}  // namespace game
