#include "platform/services/DeviceInformation.h"

#include <cmath>

#include "platform/core/Context.h"

namespace platform {

namespace {
struct ServiceSlot {
    std::shared_ptr<DeviceInformation> service;
};
}  // namespace

DeviceInformation& DeviceInformation::current() {
    auto& slot = Context::current().single<ServiceSlot>();
    if (!slot.service) slot.service = std::make_shared<DesktopDeviceInformation>();
    return *slot.service;
}

void DeviceInformation::install(std::shared_ptr<DeviceInformation> service) {
    Context::current().single<ServiceSlot>().service = std::move(service);
}

double DesktopDeviceInformation::screenInches() const {
    const auto& d = Context::current().app().device;
    double dpi = d.screenDpi > 0 ? d.screenDpi : 96;
    return std::hypot(double(d.screenWidth), double(d.screenHeight)) / dpi;
}

}  // namespace platform
