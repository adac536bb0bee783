// cosy-soak: plays the game on the headless host with random input for a number of frames, against
// the service stand-in with random faults switched on and off, and reports what it reached.
//
//   cosy-soak [--frames N] [--seed S] [--min-screens K] [--out DIR]
//
// Input: pointer presses (on a random visible object that listens for the pointer, or anywhere),
// drags, releases, the device's keys, deactivations and activations. Every few hundred frames the
// stage is drawn into a PNG in DIR (default: a temporary folder), so drawing runs too. When the game
// quits (the leave panel's yes) it is started again, as a player would.
//
// It must run in a network namespace of its own (scripts/soak starts it so): the stand-in takes the
// port of the game's built-in service addresses, so the game meets it without any setting changed.
//
// Prints the screens reached, the frames run, the heap in use at its peak and at the end, and exits
// 1 when fewer than K of the six screens were reached (default: all six; a short run may not get
// through a room to the show screen) or the heap kept growing after the warm-up; a crash or a
// sanitizer report ends it otherwise (scripts/soak checks for both).
#include <malloc.h>
#include <unistd.h>

#include <StandIn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <map>
#include <string>
#include <vector>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/host/HeadlessHost.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;

// Heap bytes in use: the sanitizer allocator's count, else the C library's.
double heapMiB() {
#if defined(__SANITIZE_ADDRESS__)
    double bytes = double(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 m = mallinfo2();
    double bytes = double(m.uordblks + m.hblkhd);
#endif
    return bytes / (1024.0 * 1024.0);
}

const char* kScreens[] = {"preloader", "title", "room chooser", "bedroom", "living room", "show"};

// The routes the game calls, and how each may fail.
const char* kRoutes[] = {"consent/script",       "consent/report", "consent/privacy.mobile.html",
                         "consent/cookie.privacy.php", "promo/*",  "promo/images/*", "*"};

class Soak {
    static constexpr long kProgressEvery = 50000;

public:
    Soak(long frames, unsigned seed, int minScreens, fs::path out)
        : frames_(frames), minScreens_(minScreens), rng_(seed), out_(std::move(out)) {}

    int run() {
        startGame();
        // Caches fill and rooms get furnished for a while; growth is judged after that.
        long warmUp = std::max(10000L, frames_ / 4);
        for (long f = 0; f < frames_; ++f) {
            if (host_->host().context().app().quitRequested()) {
                ++restarts_;
                startGame();
            }
            act();
            host_->step();
            if (f % 500 == 0) toggleFault();
            if (f % 25 == 0) host_->host().presentFrame(frame_);
            if (f % 300 == 0) host_->host().screenshot((out_ / "soak.png").string());
            if (auto main = host_->host().stage().child<platform::MovieClip>("main")) {
                int screen = main->currentFrame();
                if (screen >= 1 && screen <= 6) reached_.emplace(screen, f);
            }
            if (f % 100 == 99) {
                double now = heapMiB();
                peak_ = std::max(peak_, now);
                if (f >= warmUp) samples_.push_back(now);
            }
            // A long run says how far it is, so that an hour's soak is not silent.
            if (f % kProgressEvery == kProgressEvery - 1) {
                std::printf("soak: frame %ld of %ld, heap in use %.1f MiB, %zu of 6 screens, %d restarts\n", f + 1, frames_,
                            heapMiB(), reached_.size(), restarts_);
                std::fflush(stdout);
            }
        }
        return report();
    }

private:
    void startGame() {
        host_.reset();
        platform::HostOptions options;
        options.assetsDir = settings::kAssetsDir;
        host_ = std::make_unique<platform::HeadlessHost>(options);
        host_->host().start();
        down_ = false;
        inactiveFor_ = 0;
        host_->host().forgetFrame();
    }

    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A press goes to a visible object that listens for the pointer more often than anywhere, and
    // to one pressed less often before more likely, so that every button is found in time.
    platform::Point target() {
        auto& stage = host_->host().stage();
        struct Candidate {
            std::string path;
            platform::Rectangle bounds;
        };
        std::vector<Candidate> candidates;
        std::vector<double> weights;
        platform::forEachInTree(stage, [&](platform::DisplayObject& o) {
            for (const platform::DisplayObject* p = &o; p; p = p->parent())
                if (!p->visible()) return;
            // Listeners, or a button by its looks or its name (screens that take every press and
            // look at what was hit, such as the policy screen's close button).
            auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&o);
            std::string lower = o.name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!o.hasEventListener(platform::MouseEvent::MOUSE_DOWN) && !o.hasEventListener(platform::MouseEvent::CLICK) &&
                !o.hasEventListener(platform::MouseEvent::MOUSE_UP) && !(box && box->buttonMode) &&
                lower.find("btn") == std::string::npos)
                return;
            platform::Rectangle b = o.getBounds(&stage);
            if (b.width <= 0 || b.height <= 0 || b.x >= 1280 || b.y >= 768 || b.x + b.width <= 0 || b.y + b.height <= 0)
                return;
            std::string path = platform::namePath(o);
            double n = 1.0 + presses_[path];
            candidates.push_back({path, b});
            weights.push_back(1.0 / (n * n));
        });
        if (!candidates.empty() && uniform() < 0.7) {
            std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
            // A few tries for one that is not covered (a screen over the game hides the game's).
            for (int attempt = 0; attempt < 8; ++attempt) {
                const auto& c = candidates[pick(rng_)];
                const auto& b = c.bounds;
                platform::Point p{std::clamp(b.x + b.width * uniform(), 0.0, 1279.0),
                                  std::clamp(b.y + b.height * uniform(), 0.0, 767.0)};
                platform::DisplayObject* hit = stage.objectUnderPoint(p.x, p.y);
                while (hit && platform::namePath(*hit) != c.path) hit = hit->parent();
                if (!hit) continue;
                ++presses_[c.path];
                return p;
            }
        }
        return {uniform() * 1280, uniform() * 768};
    }

    void act() {
        auto& stage = host_->host().stage();
        auto& app = host_->host().context().app();
        if (inactiveFor_ > 0) {
            if (--inactiveFor_ == 0) app.activate();
            return;
        }
        double r = uniform();
        if (!down_) {
            if (r < 0.25) {
                at_ = target();
                stage.pointerDown(at_.x, at_.y);
                down_ = true;
                if (uniform() < 0.5) {  // a tap
                    stage.pointerUp(at_.x, at_.y);
                    down_ = false;
                }
            } else if (r < 0.27) {
                stage.pointerMove(uniform() * 1280, uniform() * 768);
            }
        } else if (r < 0.2) {
            at_ = {std::clamp(at_.x + between(-120, 120), -40.0, 1320.0), std::clamp(at_.y + between(-120, 120), -40.0, 808.0)};
            stage.pointerMove(at_.x, at_.y);
        } else if (r < 0.35) {
            stage.pointerUp(at_.x, at_.y);
            down_ = false;
        }
        double k = uniform();
        if (k < 0.002) {
            const platform::Key keys[] = {platform::Key::Back, platform::Key::Menu, platform::Key::Search, platform::Key::Other};
            app.keyDown(keys[between(0, 3)]);
        } else if (k < 0.003) {
            app.deactivate();
            inactiveFor_ = between(1, 90);
        }
    }

    void toggleFault() {
        ++faultChanges_;
        if (uniform() < 0.4) {
            service_.clearFaults();
            return;
        }
        std::string route = kRoutes[between(0, int(std::size(kRoutes)) - 1)];
        int count = uniform() < 0.5 ? between(1, 5) : -1;
        switch (between(0, 3)) {
            case 0: service_.fault(route, "delay", std::to_string(between(50, 2500)), count); break;
            case 1: service_.fault(route, "status", uniform() < 0.5 ? "500" : "404", count); break;
            case 2: service_.fault(route, "close", "", count); break;
            default: service_.fault(route, "malformed", "", count); break;
        }
    }

    int report() {
        host_.reset();
        std::cout << "soak: frames " << frames_ << ", restarts " << restarts_ << ", fault changes " << faultChanges_ << "\n";
        std::cout << "soak: screens reached:";
        for (auto [s, at] : reached_) std::cout << " " << kScreens[s - 1] << " (frame " << at << ");";
        std::cout << " " << reached_.size() << " of 6\n";
        double final = heapMiB();
        std::printf("soak: heap in use peak %.1f MiB, final %.1f MiB\n", std::max(peak_, final), final);
        int rc = 0;
        if (int(reached_.size()) < minScreens_) {
            for (int s = 1; s <= 6; ++s)
                if (!reached_.count(s)) std::cout << "soak: FAILED: never reached the " << kScreens[s - 1] << "\n";
            rc = 1;
        }
        // A leak shows as a floor that rises: the lowest heap of the last quarter of the samples
        // against the lowest of the first quarter after the warm-up.
        if (samples_.size() >= 8) {
            std::size_t q = samples_.size() / 4;
            double early = *std::min_element(samples_.begin(), samples_.begin() + q);
            double late = *std::min_element(samples_.end() - q, samples_.end());
            std::printf("soak: heap floor after warm-up %.1f MiB, at the end %.1f MiB\n", early, late);
            if (late - early > std::max(32.0, early * 0.5)) {
                std::cout << "soak: FAILED: the heap keeps growing after the warm-up\n";
                rc = 1;
            }
        } else {
            std::cout << "soak: too short to judge the heap's growth after the warm-up\n";
        }
        return rc;
    }

    long frames_;
    int minScreens_;
    std::mt19937 rng_;
    fs::path out_;
    // On the port of the game's own service addresses: the soak runs in a network namespace of its
    // own (scripts/soak), where that port is free and nothing else is reached.
    standin::StandIn service_{{"--port", std::to_string(settings::kStandinPort)}};
    std::unique_ptr<platform::HeadlessHost> host_;
    platform::BitmapData frame_{640, 384, false};
    bool down_ = false;
    platform::Point at_;
    int inactiveFor_ = 0;
    int restarts_ = 0;
    int faultChanges_ = 0;
    std::map<int, long> reached_;  // screen: the first frame it showed
    std::map<std::string, int> presses_;  // by name path
    double peak_ = 0;
    std::vector<double> samples_;
};

int usage() {
    std::cerr << "usage: cosy-soak [--frames N] [--seed S] [--min-screens K] [--out DIR]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 20000;
    unsigned long seed = 1;
    int minScreens = 6;
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        char* end = nullptr;
        if (a == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], &end, 10);
            if (*end || frames <= 0) return usage();
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoul(argv[++i], &end, 10);
            if (*end) return usage();
        } else if (a == "--min-screens" && i + 1 < argc) {
            minScreens = int(std::strtol(argv[++i], &end, 10));
            if (*end || minScreens < 0 || minScreens > 6) return usage();
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            return usage();
        }
    }
    std::error_code ec;
    bool ownOut = out.empty();
    if (ownOut) out = fs::temp_directory_path() / ("cosy-soak-" + std::to_string(getpid()));
    fs::create_directories(out, ec);
    game::registerGameClasses();
    int rc = 0;
    try {
        Soak soak(frames, static_cast<unsigned>(seed), minScreens, out);
        std::cout << "soak: seed " << seed << "\n";
        rc = soak.run();
    } catch (const std::exception& e) {
        std::cerr << "soak: " << e.what() << " (is it running in a network namespace of its own, as scripts/soak starts it?)\n";
        rc = 1;
    }
    if (ownOut) fs::remove_all(out, ec);
    return rc;
}
