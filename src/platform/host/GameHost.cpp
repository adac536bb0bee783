#include "platform/host/GameHost.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/VectorShape.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageDirs.h"

namespace platform {

GameHost::GameHost(std::shared_ptr<Clock> clock, const HostOptions& options) : options_(options), clock_(std::move(clock)) {
    // A screen coming in shows a frame or two later rather than stopping the game for its rasters.
    compositor_.setArtAhead(true);
    makeContext();
}

void GameHost::makeContext() {
    context_ = std::make_unique<Context>(clock_);
    stage_ = std::make_shared<Stage>(1280, 768);
    stage_->nativeLayer();  // in every dump, also before a service draws into it
    context_->set<Stage>(stage_);
    context_->runtime().addOutsideWork([](int maxMs) { return VectorShape::waitForArtAhead(maxMs); });
    context_->runtime().addFrameHook([] { SvgDocument::handOverAhead(); });
    // Fingers down when the app leaves the foreground may never be reported lifted.
    auto* touched = stage_.get();
    context_->app().addEventListener(Event::DEACTIVATE, [touched](Event&) { touched->cancelTouches(); });
    // The build's application identifier: services (the consent service) choose by it.
    context_->app().device.applicationId = settings::kAppId;
    Library::current().load(options_.assetsDir, options_.requiredAssets);
    StorageDirs::current().setResourceRoot(options_.assetsDir);
    auto* st = stage_.get();
    context_->runtime().setTimelineAdvance([st] { advanceTimelines(*st); });
}

GameHost::~GameHost() {
    // The display objects leave the stage while the context still exists, since code that runs on
    // removal may look for it.
    if (stage_) stage_->removeChildren();
    stage_.reset();
    context_.reset();
}

void GameHost::start() {
    auto main = Library::current().create(options_.documentClass);
    main->name = options_.documentName;
    // Index 0 puts the main timeline below whatever the stage already holds.
    stage_->addChildAt(main, 0);
}

void GameHost::dropUnseen() { context_->single<KeyValueStores>().forgetAll(); }

void GameHost::frame() {
    context_->runtime().advanceFrame();
    if (auto between = context_->app().takeStartOver()) startOver(between);
}

void GameHost::startOver(const std::function<void()>& between) {
    DeviceInfo device = context_->app().device;
    stage_->removeChildren();
    stage_.reset();
    context_.reset();
    between();
    makeContext();
    context_->app().device = device;
    compositor_.invalidate();
    if (onStartOver) onStartOver();
    start();
}

namespace {
Matrix stretch(int width, int height, const Stage& stage) {
    return Matrix::scaling(double(width) / stage.stageWidth(), double(height) / stage.stageHeight());
}
Matrix stretch(const BitmapData& target, const Stage& stage) { return stretch(target.width(), target.height(), stage); }
}  // namespace

bool GameHost::presentFrame(BitmapData& target) {
    return compositor_.render(target, *stage_, stretch(target, *stage_), 0xFFFFFF);
}

void GameHost::prepareFirstFrame(int width, int height) {
    compositor_.prepareArt(width, height, *stage_, stretch(width, height, *stage_));
}

void GameHost::render(BitmapData& target) {
    target.fillRect(target.rect(), 0xFFFFFFFF);
    Renderer::Options opt;
    opt.matrix = stretch(target, *stage_);
    Renderer::renderTo(target, *stage_, opt);
}

void GameHost::screenshot(const std::string& path, int width, int height) {
    BitmapData bd(width > 0 ? width : stage_->stageWidth(), height > 0 ? height : stage_->stageHeight(), false);
    render(bd);
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // With an error code this does not throw; a folder that could not be made shows up as a failed
    // write below. A bare file name has no parent and skips the step.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    Bytes png = encodePng(bd);
    if (png.empty() || !writeFile(path, png)) throw std::runtime_error("cannot write screenshot " + path);
}

namespace {
Json describe(const DisplayObject& o) {
    Json j;
    j["name"] = o.name;
    j["path"] = namePath(o);
    j["class"] = o.className;
    auto* mc = dynamic_cast<const MovieClip*>(&o);
    j["frame"] = mc ? Json(mc->currentFrame()) : Json(nullptr);
    j["visible"] = o.visible();
    j["alpha"] = o.alpha();
    j["x"] = o.x();
    j["y"] = o.y();
    j["scaleX"] = o.scaleX();
    j["scaleY"] = o.scaleY();
    j["rotation"] = o.rotation();
    // Bounds are measured against the topmost ancestor, so objects at different depths can be
    // compared, whereas x, y and the scales are relative to the parent.
    const DisplayObject* top = &o;
    while (top->parent()) top = top->parent();
    Rectangle b = o.getBounds(top);
    j["bounds"] = {b.x, b.y, b.width, b.height};
    if (auto* tf = dynamic_cast<const TextField*>(&o)) j["text"] = tf->text();
    Json kids = Json::array();
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) kids.push_back(describe(*ch));
    j["children"] = kids;
    return j;
}

// An object's own flag is not enough, as a hidden ancestor hides it too. Alpha is not looked at:
// an object at alpha 0 counts as visible.
bool effectivelyVisible(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}
}  // namespace

Json GameHost::dump() const { return describe(*stage_); }

bool GameHost::findByPath(const std::string& suffix, Point& centre) const {
    const DisplayObject* found = nullptr;
    // Depth-first in drawing order: the last match is the topmost.
    forEachInTree(*stage_, [&](DisplayObject& o) {
        std::string p = namePath(o);
        // The suffix has to begin at a name's start: "panel.ok" matches "main.panel.ok" but not
        // "main.subpanel.ok", where the character before it is a b and not a dot.
        bool match = p == suffix || (p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                                     p[p.size() - suffix.size() - 1] == '.');
        if (match && effectivelyVisible(o)) found = &o;
    });
    if (!found) return false;
    Rectangle b = found->getBounds(stage_.get());
    centre = {b.x + b.width / 2, b.y + b.height / 2};
    return true;
}

std::string systemLanguageFromLocale() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string loc;
    // The first variable that is set and not empty wins, so LC_ALL goes before LC_MESSAGES and
    // LANG.
    for (auto* v : vars)
        if (const char* s = std::getenv(v); s && *s) {
            loc = s;
            break;
        }
    // "pt_BR.UTF-8" is cut to "pt_BR" and ends as "pt-BR"; "C.UTF-8" is cut to "C" and gives "en";
    // "de" comes back as it is.
    loc = loc.substr(0, loc.find_first_of(".@"));
    if (loc.empty() || loc == "C" || loc == "POSIX") return "en";
    auto us = loc.find('_');
    if (us == std::string::npos) return loc;
    return loc.substr(0, us) + "-" + loc.substr(us + 1);
}

}  // namespace platform
