/*
 * Creates clips from the asset library by symbol name and ties three symbols to C++ classes.
 * PrivacyPolicy::INS() binds the classes before it creates its own McPolicy clip, an order to
 * keep.
 */
#include "privacy/LibraryClips.h"

#include "platform/assets/Library.h"
#include "privacy/BtnConfig.h"
#include "privacy/PrivacyBottomBar.h"
#include "privacy/PrivacyPolicy.h"
#include "privacy/ScriptInterpreter.h"

namespace privacy {

platform::MovieClipPtr libraryClip(const std::string& className) {
    auto& lib = platform::Library::current();
    if (lib.hasSymbol(className)) {
        try {
            // A null result falls through to the empty clip without a log line, unlike a throw.
            if (auto clip = lib.createAs<platform::MovieClip>(className)) return clip;
        } catch (const std::exception& e) {
            logCtrl("library clip " + className + ": " + e.what());
        }
    } else {
        logCtrl("no library clip " + className);
    }
    auto empty = std::make_shared<platform::MovieClip>();
    empty->className = className;
    return empty;
}

void bindLibraryClasses() {
    using platform::Library;
    Library::bind<PrivacyPolicy>("McPolicy");
    Library::bind<BtnConfig>("BtnConfig");
    Library::bind<PrivacyBottomBar>("McPrivacyBottomBar");
}

}  // namespace privacy
