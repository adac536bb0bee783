#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"
#include "platform/render/StageCompositor.h"

namespace platform {

struct HostOptions {
    std::string assetsDir;
    std::string documentClass = "Main";  // the library symbol of the main timeline
    std::string documentName = "main";
    std::string title = "Cosy Rooms";
    // Desktop: after this many frames the frame loop stops and the window keeps showing the last
    // one (for looking at or checking one frame); negative: never.
    int freezeAfterFrames = -1;
    // Desktop: open full screen (F11 still switches).
    bool fullScreen = false;
    // Files below assetsDir that the app needs besides the library's own (dictionaries, the icon):
    // start-up stops with one message naming every one that is missing.
    std::vector<std::string> requiredAssets{};
    // Desktop: the window icon, an SVG below assetsDir ("" for none).
    std::string icon{};
};

// What both hosts share: the application context, the stage with the main timeline, the frame
// step, drawing the stage and describing the display tree.
class GameHost {
public:
    // Throws LibraryError (naming file and symbol) when the assets cannot be loaded.
    GameHost(std::shared_ptr<Clock> clock, const HostOptions& options);
    ~GameHost();

    Context& context() { return *context_; }
    Stage& stage() { return *stage_; }
    // Creates the main timeline and puts it on the stage.
    void start();
    // For a game started ahead of a window that then never opened: what its start left unwritten in
    // the stores (a launch counted) is dropped rather than written when it ends.
    void dropUnseen();
    // One frame; then, when the game asked to start over (Application::startOver), the old context
    // and stage go, the start-over's step runs, and the game starts again on a new stage with the
    // same device facts and clock.
    void frame();
    // Runs in each new context a start over makes, before the game starts in it: the host's own
    // per-context services (sound output, address opener ...).
    std::function<void()> onStartOver;
    // Draws the whole stage stretched to the target's size.
    void render(BitmapData& target);
    // Draws the next frame into the picture the previous frame went to, redrawing only what changed;
    // call forgetFrame() when that picture was replaced or drawn on by anything else. Returns whether
    // the picture changed: a frame whose large art is being rastered on helper threads leaves the
    // last one in place (see StageCompositor::setArtAhead).
    bool presentFrame(BitmapData& target);
    // Rasters the art the first presentFrame() into a target of this size will draw (see
    // StageCompositor::prepareArt).
    void prepareFirstFrame(int width, int height);
    void forgetFrame() { compositor_.invalidate(); }
    // Where the last presentFrame() drew again, in the target's pixels.
    const std::vector<Rectangle>& lastRedrawn() const { return compositor_.lastRedrawn(); }
    // Writes a PNG of the stage at its design size; throws std::runtime_error on failure.
    void screenshot(const std::string& path, int width = 0, int height = 0);
    Json dump() const;
    // The centre, in stage units, of the topmost visible object whose name path ends with `suffix`.
    bool findByPath(const std::string& suffix, Point& centre) const;

private:
    void makeContext();
    void startOver(const std::function<void()>& between);

    HostOptions options_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<Context> context_;
    std::shared_ptr<Stage> stage_;
    StageCompositor compositor_;
};

// Reads the user's locale into a language code such as "en", "pt-BR" or "zh-CN".
std::string systemLanguageFromLocale();

}  // namespace platform
