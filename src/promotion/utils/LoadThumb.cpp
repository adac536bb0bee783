#include "promotion/utils/LoadThumb.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpClient.h"

namespace promotion {

namespace {
// The banner is laid out in stage units or smaller, and the largest screen (3840 x 2160) shows the
// 1280 x 768 stage at three times: a picture is kept at most three times the size it is shown at.
constexpr int kLargestScreenScale = 3;
}  // namespace

void LoadThumb::load(const std::string& url, const platform::ContainerPtr& clip, bool bg, bool h, int size,
                     const std::shared_ptr<platform::DisplayObject>& icon, IconLoaded iconLoaded) {
    std::weak_ptr<platform::DisplayObjectContainer> target = clip;
    std::weak_ptr<platform::DisplayObject> iconWeak = icon;
    bool forIcon = icon != nullptr;
    auto arrived = [=](platform::DecodeResult r) {
        if (!r) {
            platform::log("Error: " + r.error);
            return;
        }
        auto c = target.lock();
        if (!c) return;
        auto pic = std::make_shared<platform::Bitmap>(r.bitmap, true);
        if (bg) {
            pic->setWidth(h ? 780 : 300);
            pic->setHeight(h ? 300 : 780);
        } else {
            pic->setWidth(size);
            pic->setHeight(size);
        }
        c->addChild(pic);
        if (auto i = iconWeak.lock(); forIcon && i && iconLoaded) iconLoaded(i);
    };
    const int keptSide = kLargestScreenScale * (bg ? 780 : size);
    platform::HttpClient::get(url, platform::HttpKind::Picture)
        ->then([arrived, keptSide](platform::HttpEvent& ev) { platform::decodeAsync(ev.request->takeBytes(), arrived, keptSide); },
               [](platform::HttpErrorEvent& e) { platform::log("Error: " + e.text); });
}

}  // namespace promotion
