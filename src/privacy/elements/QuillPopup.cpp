/*
 * Empties the popup container by detaching its children, without calling their own dispose, and
 * passes script properties and frame jumps to the shared display helpers.
 */
#include "privacy/elements/QuillPopup.h"

#include "privacy/ScriptDisplay.h"

namespace privacy {

void QuillPopup::dispose() {
    while (numChildren() > 0) removeChildAt(numChildren() - 1);
}

bool QuillPopup::getProperty(const std::string& name, Value& out) { return getDisplayProperty(*this, name, out); }
bool QuillPopup::setProperty(const std::string& name, const Value& value) {
    return setDisplayProperty(*this, name, value);
}
bool QuillPopup::gotoFrame(const Value& frame, bool play) { return gotoDisplayFrame(*this, frame, play); }

}  // namespace privacy
