#pragma once
#include <memory>

namespace platform {

class Stage;

// The screen's physical size: its diagonal in inches and whether the device counts as a tablet.
class DeviceInformation {
public:
    // A screen of this diagonal or more counts as a tablet.
    static constexpr double kTabletInches = 7.0;

    virtual ~DeviceInformation() = default;
    virtual void init(Stage* stage) = 0;
    virtual double screenInches() const = 0;
    virtual bool isTablet() const { return screenInches() >= kTabletInches; }

    // The service of the current application context: the desktop one unless another was installed.
    static DeviceInformation& current();
    static void install(std::shared_ptr<DeviceInformation> service);
};

// The diagonal from the screen's pixels and its diagonal density, which the desktop host reads from
// SDL where the display reports its physical size (96 dots per inch otherwise).
class DesktopDeviceInformation : public DeviceInformation {
public:
    void init(Stage*) override {}
    double screenInches() const override;
};

// For tests: a screen of any size; counts its initialisations.
class FakeDeviceInformation : public DeviceInformation {
public:
    double inches = 5.0;
    int inits = 0;
    void init(Stage*) override { ++inits; }
    double screenInches() const override { return inches; }
};

}  // namespace platform
