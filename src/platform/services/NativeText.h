#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/TextField.h"

namespace platform {

// A centred text of the native views (the desktop's ads and rating dialog), in the sans face and
// never taking a press from the button it labels.
std::shared_ptr<TextField> nativeText(const std::string& words, double size, std::uint32_t colour, double w, double h,
                                      bool bold, bool wrap = false);

}  // namespace platform
