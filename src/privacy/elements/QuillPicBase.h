#pragma once
#include <map>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/media/BitmapData.h"

namespace privacy {

// The named pictures of the popups: five shared bitmaps and two vector clips.
class QuillPicBase {
public:
    static QuillPicBase& INS();
    QuillPicBase();

    std::map<std::string, platform::BitmapDataPtr> dicPic;
    // The shared picture of that name, or null.
    platform::BitmapDataPtr getPic(const std::string& name) const;
    // A new vector clip "VecBgHoney" or "VecBgBlue"; null for any other name.
    platform::MovieClipPtr getVec(const std::string& name) const;
};

}  // namespace privacy
