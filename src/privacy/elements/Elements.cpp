#include "privacy/CtrlEU.h"
#include "privacy/elements/QuillAgeBtns.h"
#include "privacy/elements/QuillButton.h"
#include "privacy/elements/QuillScroll.h"

namespace privacy {

platform::DisplayObjectPtr createPopupElement(const std::string& prefix) {
    if (prefix == "ctrl") return std::make_shared<QuillEf>();
    if (prefix == "pic") return std::make_shared<QuillPicture>();
    if (prefix == "vec") return std::make_shared<QuillVector>();
    if (prefix == "txt") return std::make_shared<QuillText>();
    if (prefix == "btn") return std::make_shared<QuillButton>();
    if (prefix == "scroll") return std::make_shared<QuillScroll>();
    if (prefix == "prtask") return std::make_shared<QuillParentsTask>();
    if (prefix == "agebtns9") return std::make_shared<QuillAge9Btn>();
    if (prefix == "agebtns20") return std::make_shared<QuillAge20Btn>();
    return nullptr;
}

}  // namespace privacy
