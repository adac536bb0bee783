#include "game/ScreensAhead.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Runtime.h"

namespace game {

namespace {
struct Pending {
    platform::Scheduler::Id call = 0;
    // Held until the next screen comes: the library keeps only the art asked for last (256 KiB of
    // it), which the screen shown meanwhile may push out. Their trees stay under the parsed budget.
    std::shared_ptr<std::vector<std::shared_ptr<platform::SvgDocument>>> held;
};

std::vector<std::pair<std::string, int>> following(const std::string& mainClass, int frame) {
    switch (frame) {
        case 1: return {{mainClass, 2}};
        case 2: return {{mainClass, 3}, {"Loading", 0}};
        case 3: return {{mainClass, 4}, {mainClass, 5}, {"Loading", 0}};
        case 4:
        case 5: return {{mainClass, 6}, {"Loading", 0}};
        case 6: return {{mainClass, 3}, {mainClass, 4}, {mainClass, 5}, {"Loading", 0}};
        default: return {};
    }
}
}  // namespace

void ScreensAhead::after(const std::string& mainClass, int frame, double stillAfterMs) {
    auto& pending = platform::Context::current().single<Pending>();
    platform::clearTimeout(pending.call);
    // The screen asked for has come (its art now held by its objects); what is still on its way
    // for the ones that did not come is let go as it arrives.
    pending.held = std::make_shared<std::vector<std::shared_ptr<platform::SvgDocument>>>();
    auto next = following(mainClass, frame);
    if (next.empty()) return;
    std::weak_ptr<std::vector<std::shared_ptr<platform::SvgDocument>>> held = pending.held;
    pending.call = platform::setTimeout([next, held] {
        auto& library = platform::Library::current();
        auto keep = [held](std::shared_ptr<platform::SvgDocument> doc) {
            if (auto h = held.lock()) h->push_back(std::move(doc));
        };
        for (auto& [symbol, at] : next)
            if (library.hasSymbol(symbol)) library.prepareArt(symbol, at, keep);
    }, stillAfterMs);
}

}  // namespace game
