/*
 * Creates the popup element that belongs to a script name's prefix, with a new object for each
 * call.
 */
#include "privacy/CtrlEU.h"
#include "privacy/elements/QuillAgeBtns.h"
#include "privacy/elements/QuillButton.h"
#include "privacy/elements/QuillScroll.h"

namespace privacy {

// The prefix must match exactly, in lower case and without its underscore, the form getPrefix
// returns: "btn_ok" gives "btn". An unknown prefix yields null, so the caller has to test the
// result.
platform::DisplayObjectPtr createPopupElement(const std::string& prefix) {
    if (prefix == "ctrl") return makeElement<QuillEf>();
    if (prefix == "pic") return makeElement<QuillPicture>();
    if (prefix == "vec") return makeElement<QuillVector>();
    if (prefix == "txt") return makeElement<QuillText>();
    if (prefix == "btn") return makeElement<QuillButton>();
    if (prefix == "scroll") return makeElement<QuillScroll>();
    if (prefix == "prtask") return makeElement<QuillParentsTask>();
    if (prefix == "agebtns9") return makeElement<QuillAge9Btn>();
    if (prefix == "agebtns20") return makeElement<QuillAge20Btn>();
    return nullptr;
}

}  // namespace privacy
