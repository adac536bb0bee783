#include "platform/host/DesktopHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>

#include "platform/assets/Library.h"
#include "platform/core/Heap.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/display/VectorShape.h"
#include "platform/host/AutomationScript.h"
#include "platform/host/DesktopInput.h"
#include "platform/media/Sound.h"

namespace platform {

namespace {
// The window's icon, drawn from the app's SVG icon at the size window managers ask for most.
constexpr int kIconSize = 128;

std::vector<std::uint32_t> drawIcon(const std::string& svg) {
    VectorShape shape(Library::current().svg(svg));
    Rectangle b = shape.contentBounds();
    double s = kIconSize / std::max({b.width, b.height, 1.0});
    Matrix m{s, 0, 0, s, -b.x * s, -b.y * s};
    BitmapData picture(kIconSize, kIconSize, true, 0);
    picture.draw(shape, &m);
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) pixels[y * kIconSize + x] = picture.getPixel32(x, y);
    return pixels;
}

void setWindowIcon(SDL_Window* window, std::vector<std::uint32_t>& pixels) {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return log(std::string("[Desktop] no window icon: ") + SDL_GetError());
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

struct DesktopHost::Impl {
    HostOptions options;
    std::unique_ptr<GameHost> host;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's own pixels, owned by SDL
    SDL_Cursor* hand = nullptr;
    SDL_Cursor* arrow = nullptr;
    std::unique_ptr<BitmapData> frame;  // over the window's pixels when `direct`
    void* pixels = nullptr;              // the surface's, when the frame was made
    bool direct = false;
    bool fullScreen = false;
    std::optional<DesktopInput> input;  // made for the host's stage
    Stage* inputStage = nullptr;
    bool showWhole = true;  // the window lost what it showed (first frame, exposed again)


    // The frame is drawn by the stage compositor in memory and shown through the window's surface:
    // no graphics driver is loaded (SDL would otherwise put the surface on a texture of its
    // renderer), which keeps start-up short and memory low. When the window's pixels are XRGB words
    // (the usual format) the compositor draws straight into them; otherwise into a picture of its
    // own, copied over. SDL makes a new surface after a resize.
    void ensureSurface() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) throw std::runtime_error(std::string("SDL window surface: ") + SDL_GetError());
        if (s == surface && s->pixels == pixels && frame && frame->width() == s->w && frame->height() == s->h) return;
        surface = s;
        pixels = s->pixels;
        direct = s->w > 0 && s->h > 0 && s->pixels && !SDL_MUSTLOCK(s) && s->format->format == SDL_PIXELFORMAT_RGB888 &&
                 s->pitch >= s->w * 4 && s->pitch % 4 == 0;
        frame.reset();
        if (direct) frame = std::make_unique<BitmapData>(static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch);
        else frame = std::make_unique<BitmapData>(std::max(1, s->w), std::max(1, s->h), false);
        host->forgetFrame();
        VectorShape::setRasterBudget(VectorShape::rasterBudgetForWindow(s->w, s->h));
        showWhole = true;
        int ww, wh;
        SDL_GetWindowSize(window, &ww, &wh);
        host->stage().fullScreenWidth = ww;
        host->stage().fullScreenHeight = wh;
    }

    // Copies what the frame drew again into the window's pixels, unless it drew there, and shows
    // just those parts.
    void present() {
        ensureSurface();
        std::vector<SDL_Rect> shown;
        if (host->presentFrame(*frame)) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            for (const Rectangle& r : host->lastRedrawn()) {
                int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
                int x1 = std::min(surface->w, int(std::ceil(r.right()))), y1 = std::min(surface->h, int(std::ceil(r.bottom())));
                if (x1 <= x0 || y1 <= y0) continue;
                shown.push_back({x0, y0, x1 - x0, y1 - y0});
                if (direct) continue;
                const auto* src = reinterpret_cast<const unsigned char*>(frame->data()) + std::ptrdiff_t(y0) * frame->stride() + x0 * 4;
                auto* dst = static_cast<unsigned char*>(surface->pixels) + std::ptrdiff_t(y0) * surface->pitch +
                            x0 * surface->format->BytesPerPixel;
                // An opaque frame's pixels are XRGB words: a plain copy into the usual window format.
                SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGB888, src, frame->stride(), surface->format->format, dst,
                                  surface->pitch);
            }
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        }
        if (showWhole) SDL_UpdateWindowSurface(window);
        else if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window, shown.data(), int(shown.size()));
        showWhole = false;
        SDL_SetCursor(host->stage().wantsHandCursor() ? hand : arrow);
    }

    void handle(const SDL_Event& e) {
        Application& app = host->context().app();
        int ww, wh;
        SDL_GetWindowSize(window, &ww, &wh);
        // A start over (GameHost::frame) brings a new stage.
        if (!input || inputStage != &host->stage()) {
            input.emplace(host->stage(), app);
            inputStage = &host->stage();
        }
        if (input->handle(e, ww, wh)) return;
        switch (e.type) {
            case SDL_QUIT:
                app.exit();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE: app.keyDown(Key::Back, e.key.keysym.sym); break;
                    case SDLK_F1: app.keyDown(Key::Menu, e.key.keysym.sym); break;
                    case SDLK_F2: app.keyDown(Key::Search, e.key.keysym.sym); break;
                    case SDLK_F11:
                        fullScreen = !fullScreen;
                        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        break;
                    default: app.keyDown(Key::Other, e.key.keysym.sym); break;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: app.deactivate(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: app.activate(); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: ensureSurface(); break;
                    case SDL_WINDOWEVENT_EXPOSED: showWhole = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }
};

namespace {
// Without a display SDL falls back to drivers that show nothing to anyone. The display is probed by
// the connection the window then uses: a second connection may meet a display that has just gone or
// is resetting, and would silently run the game in an invisible window.
void openDisplay() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw NoDisplay(SDL_GetError());
    // SDL may return null here, from which a std::string must not be built; empty then stands for
    // an unknown driver.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        // SDL is closed here because a DesktopHost whose constructor throws gets no destructor
        // call.
        SDL_Quit();
        throw NoDisplay("only the " + (driver.empty() ? std::string("unknown") : driver) + " video driver is available");
    }
}
}  // namespace

DesktopHost::DesktopHost(const HostOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    // The two longest steps before the window can show a frame need nothing of each other: the game
    // is made (its assets read, its main timeline built) on a second thread while the display is
    // opened, and once the window's size is known the first frame's art is rastered there too. Only
    // that thread touches the context and the art until it is handed over here.
    // SDL's events first, before any other thread: they connect to the session bus, which may start
    // a process to find it, and a process forked while another thread allocates can hang before it
    // runs (under the address sanitizer).
    if (SDL_Init(SDL_INIT_EVENTS) != 0) throw NoDisplay(SDL_GetError());
    std::promise<void> read;
    std::future<void> assets = read.get_future();
    std::promise<std::pair<int, int>> sized;
    auto preparing = std::async(std::launch::async, [options, &read, size = sized.get_future()]() mutable {
        TextField::prepareFonts();  // meanwhile, on a thread of its own
        std::unique_ptr<GameHost> host;
        try {
            host = std::make_unique<GameHost>(std::make_shared<SystemClock>(), options);
        } catch (...) {
            read.set_exception(std::current_exception());
            throw;
        }
        read.set_value();
        // The language is chosen as the game starts; the screen's facts are set on the handing over.
        host->context().app().device.systemLanguage = systemLanguageFromLocale();
        host->start();
        auto [w, h] = size.get();
        if (w > 0 && h > 0) host->prepareFirstFrame(w, h);
        return host;
    });
    int w = 1280, h = 768;
    SDL_DisplayMode mode;
    bool moded = false;
    try {
        openDisplay();
        // 1280 x 768, or the largest window of that shape the display has room for.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
            double s = std::min(usable.w / 1280.0, usable.h / 768.0);
            w = int(1280 * s);
            h = int(768 * s);
        }
        moded = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    } catch (...) {
        // The game started meanwhile never shows: it ends without writing what its start left unwritten.
        sized.set_value({0, 0});
        try {
            preparing.get()->dropUnseen();
        } catch (const std::exception&) {  // the display's failure is the one named
        }
        throw;
    }
    // No window opens on assets that cannot be read.
    try {
        assets.get();
    } catch (...) {
        sized.set_value({0, 0});
        throw;
    }
    // The size the window's pixels will have: a full-screen window takes the display's.
    if (options.fullScreen && moded) sized.set_value({mode.w, mode.h});
    else sized.set_value({w, h});
    impl_->fullScreen = options.fullScreen;
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                         (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!impl_->window) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // see ensureSurface()
    impl_->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    impl_->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    (void)SDL_GetWindowSurface(impl_->window);  // the window's pixels are set up meanwhile too
    float ddpi;
    bool dpi = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0;
    impl_->host = preparing.get();
    auto& device = impl_->host->context().app().device;
    if (moded) {
        device.screenWidth = mode.w;
        device.screenHeight = mode.h;
    }
    if (dpi) device.screenDpi = int(ddpi);
}

DesktopHost::~DesktopHost() {
    impl_->host.reset();
    if (impl_->hand) SDL_FreeCursor(impl_->hand);
    if (impl_->arrow) SDL_FreeCursor(impl_->arrow);
    impl_->frame.reset();  // it may lie over the window's pixels
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

int DesktopHost::run(std::istream* script) {
    // Looked up again each time round: a frame may start the game over in a new context.
    auto rt = [this]() -> Runtime& { return impl_->host->context().runtime(); };
    auto app = [this]() -> Application& { return impl_->host->context().app(); };
    std::optional<AutomationScript> lines;
    if (script) lines.emplace(*impl_->host, *script, true);
    double next = rt().clock().nowMs(), lastGiveBack = next;
    constexpr double kGiveBackEveryMs = 250;
    int frames = 0, waiting = 0;
    impl_->present();
    log("[Desktop] first frame shown");
    // No part of the first frame: the window's icon is drawn once that frame shows.
    if (!impl_->options.icon.empty()) {
        std::vector<std::uint32_t> icon = drawIcon(impl_->options.icon);
        setWindowIcon(impl_->window, icon);
    }
    // Opening the audio device (a sound server's connection) waits until the preloader shows: no
    // sound plays before the title.
    // The same output serves every context a start over makes.
    if (auto mixer = AudioBackend::makeMixer()) {
        AudioBackend::install(mixer);
        impl_->host->onStartOver = [mixer] { AudioBackend::install(mixer); };
    }
    try {
        while (!app().quitRequested()) {
            if (lines && waiting <= 0 && !lines->next(waiting)) lines.reset();
            if (app().quitRequested()) break;
            double now = rt().clock().nowMs();
            int wait = static_cast<int>(std::max(0.0, next - now));
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, std::max(1, wait))) {
                impl_->handle(e);
                while (SDL_PollEvent(&e)) impl_->handle(e);
            }
            rt().runPending();
            now = rt().clock().nowMs();
            bool frozen = impl_->options.freezeAfterFrames >= 0 && frames >= impl_->options.freezeAfterFrames;
            if (now >= next) {
                if (!frozen) {
                    impl_->host->frame();
                    ++frames;
                    --waiting;
                }
                impl_->present();
                next += rt().frameIntervalMs();
                if (now - next > 250) next = now;  // after a stall, do not race to catch up
                // A few times a second, between two frames, the heap's free pages go back.
                if (now - lastGiveBack >= kGiveBackEveryMs) {
                    giveBackFreePages();
                    lastGiveBack = now;
                }
            }
        }
    } catch (const AutomationScript::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace platform
