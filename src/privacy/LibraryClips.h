#pragma once
#include <string>

#include "platform/display/MovieClip.h"

namespace privacy {

// A new instance of a library clip. A missing symbol is logged and gives an empty clip, so that a
// broken asset set costs a picture, not the consent gate.
platform::MovieClipPtr libraryClip(const std::string& className);

// Binds the consent component's classes to their library clips: the policy screen (McPolicy), the
// settings-corner widget (BtnConfig) and the notice bar (McPrivacyBottomBar).
void bindLibraryClasses();

}  // namespace privacy
