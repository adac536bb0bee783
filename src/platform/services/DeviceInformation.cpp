/*
 * Looks up or replaces the current context's device service and computes the desktop screen's
 * diagonal.
 */
#include "platform/services/DeviceInformation.h"

#include <cmath>

#include "platform/core/Context.h"

namespace platform {

DeviceInformation& DeviceInformation::current() {
    return Context::current().service<DeviceInformation>([] { return std::make_shared<DesktopDeviceInformation>(); });
}

void DeviceInformation::install(std::shared_ptr<DeviceInformation> service) {
    Context::current().installService(std::move(service));
}

double DesktopDeviceInformation::screenInches() const {
    const auto& d = Context::current().app().device;
    // Without a positive density, 1920 by 1080 pixels give about 2203 / 96 = 22.9 inches, which
    // counts as a tablet.
    double dpi = d.screenDpi > 0 ? d.screenDpi : 96;
    return std::hypot(double(d.screenWidth), double(d.screenHeight)) / dpi;
}

}  // namespace platform
