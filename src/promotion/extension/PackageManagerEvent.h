#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace promotion::extension {

// The native side's report that a package left the device.
class PackageManagerEvent : public platform::Event {
public:
    static constexpr const char* PACKAGE_REMOVED = "packagemanager:packageremoved";

    explicit PackageManagerEvent(std::string type, std::optional<std::string> packageName = std::nullopt,
                                 bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), packageName(std::move(packageName)) {}

    std::optional<std::string> packageName;

    // A copy with every field, ready to be dispatched again.
    std::unique_ptr<PackageManagerEvent> clone() const {
        return std::make_unique<PackageManagerEvent>(type(), packageName, bubbles(), cancelable());
    }
};

}  // namespace promotion::extension
