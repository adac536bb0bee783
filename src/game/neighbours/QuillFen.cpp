/*
 * Records promotion calls in one state object per application context, so notes, the last banner
 * and listeners are shared by all callers in that context.
 */
#include "game/neighbours/QuillFen.h"

#include "platform/core/Context.h"

namespace game {

namespace {
struct FacadeState {
    platform::EventDispatcher dispatcher;
    std::vector<std::string> calls;
    QuillFen::BannerRequest banner{};
};
FacadeState& state() { return platform::Context::current().single<FacadeState>(); }
}  // namespace

void QuillFen::init(platform::DisplayObjectContainer&, const std::string&) { state().calls.push_back("init"); }
// Only consecutive repeats collapse: two calls in a row leave one note, but initByEvent, show,
// initByEvent leaves three.
void QuillFen::initByEvent() {
    auto& s = state();
    // The real facade starts once and ignores later calls; one note is enough.
    if (s.calls.empty() || s.calls.back() != "initByEvent") s.calls.push_back("initByEvent");
}
void QuillFen::showMoreGamesApp(platform::DisplayObjectContainer&) { state().calls.push_back("showMoreGamesApp"); }
void QuillFen::showInterstitialAds(platform::DisplayObjectContainer&) { state().calls.push_back("showInterstitialAds"); }
void QuillFen::show(const std::string& type, double x, double y, double width, double height,
                    platform::DisplayObjectContainer& host, double container_x, double container_y,
                    double container_width, double container_height, double thumb_size) {
    state().calls.push_back("show");
    // Each request overwrites the one before. The host is kept as a plain pointer, which doesn't
    // extend its life, so check that it still exists before following it.
    state().banner = {type, x, y, width, height, &host, container_x, container_y, container_width, container_height,
                      thumb_size};
}
// Before the first show this is a zeroed request with a null host.
const QuillFen::BannerRequest& QuillFen::lastBanner() { return state().banner; }
platform::EventDispatcher& QuillFen::DISPACHER() { return state().dispatcher; }
const std::vector<std::string>& QuillFen::calls() { return state().calls; }

}  // namespace game
