#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/media/BitmapData.h"

namespace privacy {

// The named pictures of the popups: five shared bitmaps and two vector clips.
class QuillPicBase {
public:
    static QuillPicBase& INS();
    // Decodes the pictures on the art helpers, for popups about to come (a first start's consent
    // forms, while their script is on its way): the first popup then decodes nothing. Those not
    // handed over by then are decoded at once, as without it. Held for kHoldPreparedMs at most.
    static constexpr double kHoldPreparedMs = 10000;
    static void prepare();
    QuillPicBase();

    std::map<std::string, platform::BitmapDataPtr> dicPic;
    // The shared picture of that name, or null.
    platform::BitmapDataPtr getPic(const std::string& name) const;
    // A new vector clip "VecBgHoney" or "VecBgBlue"; null for any other name.
    platform::MovieClipPtr getVec(const std::string& name) const;
};

}  // namespace privacy
