/*
 * Fills both identity fields once from the current context's device, so a context must exist
 * before construction.
 */
#include "privacy/PlatformPrivacy.h"

#include "platform/core/Context.h"

namespace privacy {

PlatformPrivacy::PlatformPrivacy() {
    const auto& device = platform::Context::current().app().device;
    applicationID = device.applicationId.empty() ? "none" : device.applicationId;
    platformOS = device.platformCode.substr(0, 3);
}

}  // namespace privacy
