#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"

namespace platform {

// Everything one run of the app owns: the runtime, the application object and the class-wide single
// instances of the subsystems. A test creates a fresh context, so no test sees another's leftovers.
// Constructing a context makes it current; destroying it restores the previous one.
class Context {
public:
    explicit Context(std::shared_ptr<Clock> clock = std::make_shared<VirtualClock>());
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current();
    static bool exists();

    Runtime& runtime() { return runtime_; }
    Application& app() { return app_; }
    Clock& clock() { return *clock_; }
    // The virtual clock when this context runs on one, else nullptr.
    VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }
    // Runs n frames, each a frame interval later on the virtual clock (tests, the script tool).
    void runFrames(int n = 1);

    // A single instance by type: made on first use with its default constructor.
    template <class T>
    T& single() {
        auto it = singles_.find(typeid(T));
        if (it == singles_.end()) {
            auto p = std::make_shared<T>();
            order_.push_back(p);
            it = singles_.emplace(typeid(T), p).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    // A single instance put in place by its owner (nullptr when none was set).
    template <class T>
    std::shared_ptr<T> get() {
        auto it = singles_.find(typeid(T));
        return it == singles_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void set(std::shared_ptr<T> p) {
        singles_[typeid(T)] = p;
        order_.push_back(p);
    }
    template <class T>
    void reset() { singles_.erase(typeid(T)); }
    // A platform service by its interface: the one installed (a test's fake), else the one `make`
    // returns on first use. Installing replaces the service at once.
    template <class T, class Make>
    T& service(Make make) {
        auto& slot = single<ServiceSlot<T>>();
        if (!slot.service) slot.service = make();
        return *slot.service;
    }
    template <class T>
    void installService(std::shared_ptr<T> service) { single<ServiceSlot<T>>().service = std::move(service); }

private:
    template <class T>
    struct ServiceSlot {
        std::shared_ptr<T> service;
    };
    std::shared_ptr<Clock> clock_;
    Runtime runtime_;
    Application app_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> singles_;
    std::vector<std::shared_ptr<void>> order_;  // released in reverse order of creation
    Context* previous_;
};

}  // namespace platform
