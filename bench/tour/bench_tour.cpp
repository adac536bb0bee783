// Every frame of the game as a child meets it, as ratios to one full-frame copy of a 1280 x 768 ARGB
// picture measured in the same run. A frame is what the game thread does for it: the input routed
// before it, the game frame (posted work, frame hooks, timers, clip playheads, enter-frame) and the
// stage compositor's drawing into a 1280 x 768 picture; the wait for answers in flight is not in it.
// - The tour (tour.script beside this file): a first start on the headless host against the service
//   stand-in, through the consent forms, every screen, popup, panel, ad and promotion surface with
//   their slides and fades: its costliest frame and its 99th percentile. The costliest frames are
//   printed with their section and what they spent their time on.
// - A full room: the bedroom holding 100 items, one of them dragged about; the median frame.
#include <StandIn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/core/WorkTally.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/host/AutomationScript.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopAdsBridge.h"
#include "platform/storage/TempStorage.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"
#include "privacy/ScriptValue.h"
#include "privacy/elements/QuillScroll.h"
#include "promotion/utils/Path.h"

using namespace platform;
using Steady = std::chrono::steady_clock;

namespace {

double since(Steady::time_point t0) { return std::chrono::duration<double, std::micro>(Steady::now() - t0).count(); }

// The median of repeated full-frame copies, in microseconds.
double frameCopyUs() {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    std::vector<double> t;
    for (int i = 0; i < 201; ++i) {
        auto t0 = Steady::now();
        dst.copyPixels(src, src.rect(), {0, 0});
        t.push_back(since(t0));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Frame {
    std::string section;
    int index = 0;  // in the run
    double inputUs = 0, drawUs = 0, totalUs = 0;
    Runtime::FramePhases phases;
    WorkTally::Totals work;  // of this frame alone
    double redrawn = 0;      // share of the picture drawn again
};

// One run of the game on the headless host; every frame is timed.
class Run {
public:
    Run(const std::string& service, const std::string& ads) {
        game::registerGameClasses();
        HostOptions o;
        o.assetsDir = settings::kAssetsDir;
        host_ = std::make_unique<HeadlessHost>(o);
        storage_.emplace();  // a new device
        privacy::PrivacyPolicy::INS().consentBase = service + "/consent/";
        promotion::Path::setBase(service + "/promo/");
        AdsBridge::install(std::make_shared<DesktopAdsBridge>(ads));
        host_->host().start();
    }

    GameHost& game() { return host_->host(); }
    bool shown(const std::string& path) {
        Point p;
        return host_->host().findByPath(path, p);
    }
    // One frame, with `inputUs` of input routed before it (and what was routed since the last one).
    bool frame(double inputUs = 0) {
        inputUs += pendingInputUs_;
        pendingInputUs_ = 0;
        // What the input did counts in the frame; what the wait for answers did (none of it timed) not.
        auto waitFrom = WorkTally::totals();
        if (!host_->beginFrame()) return false;
        auto before = WorkTally::totals();
        for (int k = 0; k < WorkTally::kKinds; ++k) {
            before.count[k] -= waitFrom.count[k] - sinceFrame_.count[k];
            before.us[k] -= waitFrom.us[k] - sinceFrame_.us[k];
        }
        auto t0 = Steady::now();
        host_->runFrame();
        auto t1 = Steady::now();
        game().presentFrame(target_);
        Frame f;
        f.section = section;
        f.index = int(frames.size());
        f.inputUs = inputUs;
        f.drawUs = since(t1);
        f.totalUs = inputUs + std::chrono::duration<double, std::micro>(t1 - t0).count() + f.drawUs;
        f.phases = game().context().runtime().lastFramePhases();
        auto after = WorkTally::totals();
        for (int k = 0; k < WorkTally::kKinds; ++k) {
            f.work.count[k] = after.count[k] - before.count[k];
            f.work.us[k] = after.us[k] - before.us[k];
        }
        sinceFrame_ = after;
        f.redrawn = double(redrawnPixels()) / (target_.width() * target_.height());
        frames.push_back(std::move(f));
        return true;
    }
    bool until(int maxFrames, const std::function<bool()>& done) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            if (!frame()) return false;
        return done();
    }
    // Input carried out now, timed into the next frame.
    void input(const std::function<void()>& fn) {
        auto t0 = Steady::now();
        fn();
        frame(since(t0));
    }
    void press(double x, double y) {
        input([&] {
            game().stage().pointerDown(x, y);
            game().stage().pointerUp(x, y);
        });
    }
    void press(const DisplayObject& o) {
        auto b = o.getBounds(&game().stage());
        press(b.x + b.width / 2, b.y + b.height / 2);
    }

    // Runs a script of automation lines with the additions of tour.script; false (with the line on
    // stderr) when a line cannot be carried out.
    bool play(std::istream& script) {
        std::string line;
        int lineNo = 0;
        while (std::getline(script, line)) {
            ++lineNo;
            if (line.rfind("## ", 0) == 0) {
                section = line.substr(3);
                continue;
            }
            std::istringstream words(line);
            std::string first;
            if (!(words >> first) || first[0] == '#') continue;
            if (first == "maybe") {
                ++maybes;
                int within = 0;
                std::string rest;
                words >> within;
                std::getline(words >> std::ws, rest);
                auto at = rest.find('@');
                std::string path = at == std::string::npos ? "" : rest.substr(at + 1, rest.find(' ', at) - at - 1);
                if (!until(within, [&] { return shown(path); })) {
                    std::printf("tour line %d: %s did not show\n", lineNo, path.c_str());
                    continue;
                }
                ++maybeShown;
                line = rest;
            }
            std::istringstream one(line);
            AutomationScript lines(game(), one, true);
            try {
                int n = 0;
                bool more = true;
                while (more) {
                    auto t0 = Steady::now();
                    more = lines.next(n);
                    pendingInputUs_ += since(t0);
                    // A line waiting for its object runs a frame at a time; a wait runs its frames.
                    for (int i = 0; more && i < n; ++i)
                        if (!frame()) return false;
                }
            } catch (const AutomationScript::Error& e) {
                std::fprintf(stderr, "tour line %d: %s\n", lineNo, e.what());
                return false;
            }
        }
        return true;
    }

    std::string section;
    std::vector<Frame> frames;
    int maybes = 0, maybeShown = 0;

private:
    long redrawnPixels() {
        long n = 0;
        for (const Rectangle& r : game().lastRedrawn()) n += long(r.width * r.height);
        return n;
    }
    std::unique_ptr<HeadlessHost> host_;
    std::optional<TempStorage> storage_;
    double pendingInputUs_ = 0;
    WorkTally::Totals sinceFrame_ = WorkTally::totals();  // at the end of the last frame
    BitmapData target_{1280, 768, false};
};

// The consent forms of a first start, as a child and a parent answer them: an age of seven, the
// parents' task, the choice.
bool answerConsent(Run& run) {
    run.section = "consent forms";
    auto ctrl = [] { return privacy::CtrlEU::INS(); };
    auto part = [&](const std::string& element, const std::string& name) -> DisplayObjectPtr {
        auto el = std::dynamic_pointer_cast<DisplayObjectContainer>(ctrl()->findElement(element));
        auto mc = el ? el->child<DisplayObjectContainer>("mc") : nullptr;
        return mc ? mc->getChildByName(name) : nullptr;
    };
    auto element = [&](const std::string& name) {
        return std::dynamic_pointer_cast<DisplayObject>(ctrl()->findElement(name));
    };
    if (!run.until(300, [&] { return ctrl() && ctrl()->showingPopup() && part("agebtns20_age", "b12"); })) return false;
    run.until(30, [] { return false; });  // the form comes in
    run.press(*part("agebtns20_age", "b12"));
    if (!run.until(10, [&] { return element("btn_next") && element("btn_next")->visible(); })) return false;
    run.press(*element("btn_next"));
    run.until(30, [] { return false; });
    auto task = std::dynamic_pointer_cast<privacy::QuillParentsTask>(ctrl()->findElement("prtask_check"));
    if (!task) return false;
    DisplayObjectPtr right;
    for (int i = 0; i < 6 && !right; ++i) {
        auto b = std::dynamic_pointer_cast<DisplayObjectContainer>(part("prtask_check", "b" + std::to_string(i)));
        if (b && privacy::Value(b->child<TextField>("txt")->text()).toInt() == task->result) right = b;
    }
    if (!right) return false;
    run.press(*right);
    if (!run.until(30, [&] { return element("btn_yes") != nullptr; })) return false;
    run.until(30, [] { return false; });
    run.press(*element("btn_yes"));
    return run.until(30, [&] { return !ctrl()->showingPopup(); });
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * (v.size() - 1) + 0.5))];
}

void describe(const Frame& f, double copy) {
    std::printf("  %.1f copies: frame %d, %s: input %.0f us, posted work %.0f, frame hooks %.0f, timers %.0f, "
                "playheads %.0f, enter-frame %.0f, drawing %.0f (%.0f%% redrawn)",
                f.totalUs / copy, f.index, f.section.c_str(), f.inputUs, f.phases.postedUs, f.phases.hooksUs,
                f.phases.timersUs, f.phases.timelinesUs, f.phases.enterFrameUs, f.drawUs, 100 * f.redrawn);
    for (int k = 0; k < WorkTally::kKinds; ++k)
        if (f.work.count[k])
            std::printf("; %s: %llu, %.0f us", WorkTally::name(WorkTally::Kind(k)),
                        (unsigned long long)f.work.count[k], f.work.us[k]);
    std::printf("\n");
}

// The tour; returns false when it could not be played to its end.
bool tour(double copy, double& worst, double& p99) {
    standin::StandIn service;
    Run run(service.origin(), service.origin() + "/ads/");
    if (!answerConsent(run)) {
        std::printf("tour: the consent forms could not be answered\n");
        return false;
    }
    std::ifstream script(std::string(COSY_SOURCE_DIR) + "/bench/tour/tour.script");
    if (!run.play(script)) return false;
    std::vector<double> totals;
    for (auto& f : run.frames) totals.push_back(f.totalUs);
    worst = percentile(totals, 1);
    p99 = percentile(totals, 0.99);
    std::printf("tour: %zu frames; %d of the %d interstitials that may come came\n", run.frames.size(), run.maybeShown,
                run.maybes);
    // The costliest frame of each section, costliest first.
    std::vector<const Frame*> top;
    for (auto& f : run.frames) {
        auto same = std::find_if(top.begin(), top.end(), [&](const Frame* t) { return t->section == f.section; });
        if (same == top.end()) top.push_back(&f);
        else if ((*same)->totalUs < f.totalUs) *same = &f;
    }
    std::sort(top.begin(), top.end(), [](const Frame* a, const Frame* b) { return a->totalUs > b->totalUs; });
    std::printf("the costliest frame of each part of the tour:\n");
    for (auto* f : top) describe(*f, copy);
    // What the game thread does besides drawing (input, posted work, hooks, timers, art and
    // pictures made at once) is what can be moved to helpers or done ahead: its costliest frames.
    std::vector<const Frame*> outside;
    for (auto& f : run.frames) outside.push_back(&f);
    auto besidesDrawing = [](const Frame* f) { return f->totalUs - f->drawUs; };
    std::size_t shown = std::min<std::size_t>(10, outside.size());
    std::partial_sort(outside.begin(), outside.begin() + long(shown), outside.end(),
                      [&](const Frame* a, const Frame* b) { return besidesDrawing(a) > besidesDrawing(b); });
    std::printf("the %zu frames whose game thread did most besides drawing:\n", shown);
    for (std::size_t i = 0; i < shown; ++i) describe(*outside[i], copy);
    return true;
}

// The bedroom furnished with 100 items (offline: the consent gate settles on its fallback), then
// one of them dragged about for 150 frames; returns the median of those frames (0: not reached).
double fullRoom(double copy) {
    Run run("http://127.0.0.1:1", "http://127.0.0.1:1/ads/");
    run.section = "full room";
    auto click = [&](const std::string& path, int maxFrames = 300) {
        Point p;
        if (!run.until(maxFrames, [&] { return run.game().findByPath(path, p); })) return false;
        run.press(p.x, p.y);
        return true;
    };
    if (!click("titleMc.playBtn", 600) || !run.until(600, [&] { return run.shown("selectBar.d1"); })) return 0;
    run.until(60, [] { return false; });  // the chooser comes in
    if (!click("selectBar.d1")) return 0;
    run.until(60, [] { return false; });
    // Pieces that are grabbed where they are born, from bars that show them without scrolling.
    struct Piece {
        const char* button;
        const char* item;
        double grabY;
    } pieces[] = {{"bar1.furnitureBtn", "bar1.furnitureBar.d12", 384}, {"bar1.furnitureBtn", "bar1.furnitureBar.d10", 384},
                  {"bar1.furnitureBtn", "bar1.furnitureBar.d14", 384}, {"bar1.lightBtn", "bar1.lightBar.d39", 384},
                  {"bar1.lightBtn", "bar1.lightBar.d40", 384},         {"bar1.deronBtn", "bar1.deronBar.d47", 384},
                  {"bar1.deronBtn", "bar1.deronBar.d48", 454}};
    auto& stage = run.game().stage();
    Point last;
    for (int i = 0; i < 100; ++i) {
        const Piece& p = pieces[i % 7];
        if (!click(p.button) || !click(p.item)) return 0;
        run.until(20, [] { return false; });
        last = {200.0 + (i % 10) * 80, 170.0 + (i / 10) * 45};
        run.input([&] { stage.pointerDown(640, p.grabY); });
        run.input([&] { stage.pointerMove(last.x, last.y); });
        run.input([&] { stage.pointerUp(last.x, last.y); });
    }
    run.until(30, [] { return false; });
    std::size_t from = run.frames.size();
    // The last piece dragged to and fro over the room, a step a frame.
    run.input([&] { stage.pointerDown(last.x, last.y); });
    for (int i = 1; i <= 150; ++i) {
        double t = i / 150.0 * 6.283;
        run.input([&] { stage.pointerMove(last.x - 300 * std::sin(t), last.y - 200 * std::sin(2 * t)); });
    }
    run.input([&] { stage.pointerUp(last.x, last.y); });
    std::vector<double> dragged;
    for (std::size_t i = from + 1; i < run.frames.size() - 1; ++i) dragged.push_back(run.frames[i].totalUs);
    auto worst = std::max_element(run.frames.begin() + long(from), run.frames.end(),
                                  [](const Frame& a, const Frame& b) { return a.totalUs < b.totalUs; });
    std::printf("full room: the costliest frame of the drag\n");
    describe(*worst, copy);
    // The median of each part over the drag, so that the median frame's cost can be told apart.
    auto median = [&](const std::function<double(const Frame&)>& part) {
        std::vector<double> v;
        for (std::size_t i = from + 1; i < run.frames.size() - 1; ++i) v.push_back(part(run.frames[i]));
        return percentile(v, 0.5);
    };
    std::printf("full room: medians of the drag: input %.0f us, game frame %.0f, drawing %.0f, of which finished "
                "pictures %.0f\n",
                median([](const Frame& f) { return f.inputUs; }),
                median([](const Frame& f) { return f.totalUs - f.inputUs - f.drawUs; }),
                median([](const Frame& f) { return f.drawUs; }),
                median([](const Frame& f) { return f.work.us[WorkTally::FinishedPicture]; }));
    return percentile(dragged, 0.5);
}

}  // namespace

// `bench_tour room` plays the full room alone.
int main(int argc, char** argv) {
    bool roomOnly = argc > 1 && std::string(argv[1]) == "room";
    double copy = frameCopyUs();
    std::printf("full-frame copy: %.0f us\n", copy);
    double worst = 0, p99 = 0;
    bool toured = !roomOnly && tour(copy, worst, p99);
    double room = fullRoom(copy);
    copy = (copy + frameCopyUs()) / 2;  // before and after, on a machine whose load changes
    if (toured) {
        std::printf("figure tour_worst_frame_vs_copy %.1f goal 25\n", worst / copy);
        std::printf("figure tour_p99_frame_vs_copy %.1f goal 8\n", p99 / copy);
    } else if (!roomOnly) {
        std::printf("the tour stopped early: its figures are left out\n");
    }
    if (room > 0) std::printf("figure full_room_frame_vs_copy %.2f goal 4\n", room / copy);
    else std::printf("the full room was not reached: its figure is left out\n");
    return 0;
}
