#pragma once
#include <gtest/gtest.h>

#include <StandIn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Log.h"

namespace iotest {

// One stand-in for all the tests of a suite (it takes a moment to start), reset before each test.
class StandInSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new standin::StandIn(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override { service_->reset(); }
    static standin::StandIn* service_;
};
inline standin::StandIn* StandInSuite::service_ = nullptr;

// The bytes of a file as they are on disk (the empty text when it cannot be read).
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of the stand-in's sample data, as it is on disk.
inline std::string standInData(const std::string& rel) { return fileText(std::string(STANDIN_DATA_DIR) + "/" + rel); }

using platform::LogCapture;

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        remember(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    void remember(const char* name) {
        const char* v = std::getenv(name);
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs frames of the context (one frame interval of virtual time each, and a little real time for the
// network) until `done` holds or `timeoutMs` of real time have passed. Returns whether `done` held.
inline bool pumpUntil(platform::Context& ctx, const std::function<bool()>& done, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ctx.runFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs frames for a while of real time (to show that nothing more arrives).
inline void pumpFor(platform::Context& ctx, int realMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < end) {
        ctx.runFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace iotest
