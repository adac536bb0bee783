#include "privacy/elements/QuillPicBase.h"

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Runtime.h"
#include "privacy/LibraryClips.h"
#include "privacy/ScriptInterpreter.h"

namespace privacy {

namespace {
constexpr const char* kPictures[] = {"BmpBgDark", "BmpBgHoney", "BmpBtnHoney", "BmpFlagUp", "BmpFlagDown"};

// Decoded ahead, held until the popups' pictures are taken.
struct Prepared {
    std::vector<platform::BitmapDataPtr> pictures;
};
}  // namespace

QuillPicBase& QuillPicBase::INS() { return platform::Context::current().single<QuillPicBase>(); }

void QuillPicBase::prepare() {
    platform::Library::current().prepareBitmaps({std::begin(kPictures), std::end(kPictures)},
                                                [](const std::string&, platform::BitmapDataPtr picture) {
                                                    platform::Context::current().single<Prepared>().pictures.push_back(
                                                        std::move(picture));
                                                });
    // No popup by then (no script came: the fallback's popup, if any, decodes what it shows): not
    // kept for nothing.
    platform::setTimeout([] { platform::Context::current().single<Prepared>().pictures.clear(); }, kHoldPreparedMs);
}

QuillPicBase::QuillPicBase() {
    auto& lib = platform::Library::current();
    // Those decoded ahead are the library's pictures in use: bitmap() gives them without decoding.
    auto prepared = std::move(platform::Context::current().single<Prepared>().pictures);
    for (const char* name : kPictures) {
        try {
            if (lib.hasBitmap(name))
                if (auto pic = lib.bitmap(name)) {
                    dicPic[name] = pic;
                    continue;
                }
        } catch (const std::exception& e) {
            logCtrl(std::string("picture ") + name + ": " + e.what());
        }
        logCtrl(std::string("no library picture ") + name);
    }
}

platform::BitmapDataPtr QuillPicBase::getPic(const std::string& name) const {
    auto it = dicPic.find(name);
    return it == dicPic.end() ? nullptr : it->second;
}

platform::MovieClipPtr QuillPicBase::getVec(const std::string& name) const {
    if (name != "VecBgHoney" && name != "VecBgBlue") return nullptr;
    return libraryClip(name);
}

}  // namespace privacy
