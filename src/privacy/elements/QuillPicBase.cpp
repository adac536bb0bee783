/*
 * Loads a fixed set of library bitmaps once, on construction, and hands the same bitmap data to
 * every caller, while vector clips are requested from the library on each call. A change to a
 * bitmap's pixels would therefore show wherever it is used.
 */
#include "privacy/elements/QuillPicBase.h"

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "privacy/LibraryClips.h"
#include "privacy/ScriptInterpreter.h"

namespace privacy {

QuillPicBase& QuillPicBase::INS() { return platform::Context::current().single<QuillPicBase>(); }

QuillPicBase::QuillPicBase() {
    auto& lib = platform::Library::current();
    for (const char* name : {"BmpBgDark", "BmpBgHoney", "BmpBtnHoney", "BmpFlagUp", "BmpFlagDown"}) {
        // A picture that is absent, null or throws is logged and left out of the map, and the loop
        // goes on with the next name.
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
