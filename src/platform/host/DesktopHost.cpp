#include "platform/host/DesktopHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/display/VectorShape.h"
#include "platform/media/Sound.h"

namespace platform {

namespace {
// The window's icon, drawn from the app's SVG icon at the size window managers ask for most.
void setWindowIcon(SDL_Window* window, const std::string& svg) {
    constexpr int kSize = 128;
    VectorShape shape(Library::current().svg(svg));
    Rectangle b = shape.contentBounds();
    double s = kSize / std::max({b.width, b.height, 1.0});
    Matrix m{s, 0, 0, s, -b.x * s, -b.y * s};
    BitmapData picture(kSize, kSize, true, 0);
    picture.draw(shape, &m);
    std::vector<std::uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = picture.getPixel32(x, y);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return log(std::string("[Desktop] no window icon: ") + SDL_GetError());
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

struct DesktopHost::Impl {
    HostOptions options;
    std::unique_ptr<GameHost> host;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Cursor* hand = nullptr;
    SDL_Cursor* arrow = nullptr;
    std::unique_ptr<BitmapData> frame;
    int pixelW = 0, pixelH = 0;
    bool fullScreen = false;

    Point toStage(int wx, int wy) {
        int w, h;
        SDL_GetWindowSize(window, &w, &h);
        Stage& st = host->stage();
        return {wx * double(st.stageWidth()) / std::max(1, w), wy * double(st.stageHeight()) / std::max(1, h)};
    }

    void ensureSurface() {
        int w, h;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w == pixelW && h == pixelH && frame) return;
        pixelW = std::max(1, w);
        pixelH = std::max(1, h);
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelW, pixelH);
        frame = std::make_unique<BitmapData>(pixelW, pixelH, false);
        host->forgetFrame();
        int ww, wh;
        SDL_GetWindowSize(window, &ww, &wh);
        host->stage().fullScreenWidth = ww;
        host->stage().fullScreenHeight = wh;
    }

    void present() {
        ensureSurface();
        // An unchanged frame is already in the texture.
        const BitmapData& shown = *frame;
        if (host->presentFrame(*frame)) SDL_UpdateTexture(texture, nullptr, shown.data(), shown.stride());
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_SetCursor(host->stage().wantsHandCursor() ? hand : arrow);
    }

    void handle(const SDL_Event& e) {
        Stage& st = host->stage();
        Application& app = host->context().app();
        switch (e.type) {
            case SDL_QUIT:
                app.exit();
                break;
            case SDL_MOUSEMOTION: {
                Point p = toStage(e.motion.x, e.motion.y);
                st.pointerMove(p.x, p.y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Point p = toStage(e.button.x, e.button.y);
                    st.pointerDown(p.x, p.y);
                } else if (e.button.button == SDL_BUTTON_X1) {
                    app.keyDown(Key::Back);  // the mouse's back button is the device's back key
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Point p = toStage(e.button.x, e.button.y);
                    st.pointerUp(p.x, p.y);
                }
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
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        SDL_Quit();
        throw NoDisplay("only the " + (driver.empty() ? std::string("unknown") : driver) + " video driver is available");
    }
}
}  // namespace

DesktopHost::DesktopHost(const HostOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    openDisplay();
    impl_->host = std::make_unique<GameHost>(std::make_shared<SystemClock>(), options);
    // 1280 x 768, or the largest window of that shape the display has room for.
    int w = 1280, h = 768;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
        double s = std::min(usable.w / 1280.0, usable.h / 768.0);
        w = int(1280 * s);
        h = int(768 * s);
    }
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) throw std::runtime_error(std::string("SDL renderer: ") + SDL_GetError());
    // After the renderer, which may replace the window with one of another kind.
    if (!options.icon.empty()) setWindowIcon(impl_->window, options.icon);
    impl_->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    impl_->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_DisplayMode mode;
    auto& device = impl_->host->context().app().device;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        device.screenWidth = mode.w;
        device.screenHeight = mode.h;
    }
    float ddpi;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) device.screenDpi = int(ddpi);
    device.systemLanguage = systemLanguageFromLocale();
    if (auto mixer = AudioBackend::makeMixer()) AudioBackend::install(mixer);
    impl_->host->start();
}

DesktopHost::~DesktopHost() {
    impl_->host.reset();
    if (impl_->hand) SDL_FreeCursor(impl_->hand);
    if (impl_->arrow) SDL_FreeCursor(impl_->arrow);
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

int DesktopHost::run() {
    auto& rt = impl_->host->context().runtime();
    Application& app = impl_->host->context().app();
    double next = rt.clock().nowMs();
    int frames = 0;
    impl_->present();
    while (!app.quitRequested()) {
        double now = rt.clock().nowMs();
        int wait = static_cast<int>(std::max(0.0, next - now));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(1, wait))) {
            impl_->handle(e);
            while (SDL_PollEvent(&e)) impl_->handle(e);
        }
        rt.runPending();
        now = rt.clock().nowMs();
        bool frozen = impl_->options.freezeAfterFrames >= 0 && frames >= impl_->options.freezeAfterFrames;
        if (now >= next) {
            if (!frozen) {
                impl_->host->frame();
                ++frames;
            }
            impl_->present();
            next += rt.frameIntervalMs();
            if (now - next > 250) next = now;  // after a stall, do not race to catch up
        }
    }
    return 0;
}

}  // namespace platform
