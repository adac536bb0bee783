#include "platform/host/HeadlessHost.h"

#include <ostream>

#include "platform/host/AutomationScript.h"
#include "platform/media/Sound.h"
#include "platform/net/AddressOpener.h"
#include "platform/net/NetworkMonitor.h"

namespace platform {

namespace {
// What a headless context runs with; again for each context a start over makes.
void setUpHeadless() {
    AudioBackend::install(AudioBackend::makeSilent());
    // Runs are reproducible: the network only changes when a test says so.
    NetworkMonitor::current().setSource([] { return std::string("headless"); });
    // A headless run never starts a program: addresses are only recorded and logged.
    AddressOpener::install(std::make_shared<RecordingAddressOpener>());
}
}  // namespace

HeadlessHost::HeadlessHost(const HostOptions& options) : clock_(std::make_shared<VirtualClock>()) {
    host_ = std::make_unique<GameHost>(clock_, options);
    setUpHeadless();
    host_->onStartOver = setUpHeadless;
}

void HeadlessHost::step(int frames) {
    for (int i = 0; i < frames && beginFrame(); ++i) runFrame();
}

bool HeadlessHost::beginFrame() {
    if (host_->context().app().quitRequested()) return false;
    Runtime& rt = host_->context().runtime();
    rt.waitForOutsideWork(static_cast<int>(rt.frameIntervalMs()));
    clock_->advance(rt.frameIntervalMs());
    return true;
}

int HeadlessHost::runScript(std::istream& script, std::ostream& err) {
    AutomationScript lines(*host_, script);
    try {
        int frames;
        while (lines.next(frames)) step(frames);
    } catch (const AutomationScript::Error& e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
