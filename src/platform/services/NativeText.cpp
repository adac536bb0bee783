/*
 * Builds a text field for a label, giving it one centred format before the words go in.
 */
#include "platform/services/NativeText.h"

namespace platform {

std::shared_ptr<TextField> nativeText(const std::string& words, double size, std::uint32_t colour, double w, double h,
                                      bool bold, bool wrap) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = "_sans";
    f.size = size;
    f.color = colour;
    f.bold = bold;
    f.align = TextAlign::Center;
    t->setDefaultTextFormat(f);
    // One flag sets both, so a label either wraps over several lines or stays on one.
    t->multiline = t->wordWrap = wrap;
    t->setFieldSize(w, h);
    t->setText(words);
    t->mouseEnabled = false;
    return t;
}

}  // namespace platform
