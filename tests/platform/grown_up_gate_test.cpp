// The grown-up gate on its own: what a child tapping at random gets through, how each way of ending it
// ends, and that it stands over the native layer's views and keys and never shows its answer.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "platform/services/ModalKeys.h"

using namespace platform;

namespace {

struct GateRun {
    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(1280, 768);
    std::shared_ptr<RecordingAddressOpener> opener = std::make_shared<RecordingAddressOpener>();
    GateRun() {
        ctx.set<Stage>(stage);
        AddressOpener::install(opener);
    }
    void tap(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    void press(const std::string& name) {
        auto b = panel()->getChildByName(name)->getBounds(stage.get());
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    void later(double ms) { ctx.virtualClock()->advance(ms); }
    std::shared_ptr<DisplayObjectContainer> panel() {
        auto gate = std::dynamic_pointer_cast<DisplayObjectContainer>(stage->nativeLayer().getChildByName("grownUpGate"));
        return gate ? gate->child<DisplayObjectContainer>("panel") : nullptr;
    }
    // The product the task asks for, read as a grown-up reads it: "7 × 8 =".
    int answer() {
        int a = 0, b = 0;
        std::sscanf(panel()->child<TextField>("task")->text().c_str(), "%d \xC3\x97 %d =", &a, &b);
        return a * b;
    }
    void type(int number) {
        for (char c : std::to_string(number)) press(std::string("key") + c);
        press("ok");
    }
};

void texts(const DisplayObject& o, std::vector<std::string>& out) {
    if (auto* t = dynamic_cast<const TextField*>(&o)) out.push_back(t->text());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& k : c->children()) texts(*k, out);
}

// A child taps at what she sees: three taps in four anywhere on one of the gate's keys or its close
// button, the fourth anywhere on the screen (a tap on an empty place changes nothing).
TEST(GrownUpGate, AChildTappingAtRandomPassesFarLessThanOnceInAHundred) {
    GateRun r;
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(0, 1);
    const int gates = 10000;
    int passed = 0, failed = 0, taps = 0;
    for (int g = 0; g < gates; ++g) {
        bool through = false;
        ASSERT_TRUE(r.opener->opened.empty());
        ASSERT_TRUE(GrownUpGate::ask([&] { through = true; })) << "gate " << g;
        std::vector<Rectangle> targets;
        for (const auto& k : r.panel()->children())
            if (auto* c = dynamic_cast<DisplayObjectContainer*>(k.get()); c && c->buttonMode)
                targets.push_back(k->getBounds(r.stage.get()));
        ASSERT_EQ(targets.size(), 13u);
        while (GrownUpGate::showing()) {
            if (unit(random) < 0.75) {
                const Rectangle& t = targets[std::min<std::size_t>(unit(random) * targets.size(), targets.size() - 1)];
                r.tap(t.x + unit(random) * t.width, t.y + unit(random) * t.height);
            } else {
                r.tap(unit(random) * 1280, unit(random) * 768);
            }
            ++taps;
        }
        passed += through;
        if (GrownUpGate::shut()) {
            ++failed;
            r.later(GrownUpGate::kLockMs);
        }
    }
    double rate = double(passed) / gates;
    std::printf("figure grown_up_gate_random_pass_rate %.5f (%d of %d gates; %d failed, %d closed; %.1f taps a gate)\n",
                rate, passed, gates, failed, gates - passed - failed, double(taps) / gates);
    EXPECT_LE(rate, 0.01);
    EXPECT_GT(failed, gates / 10) << "random taps do reach the tick";
}

TEST(GrownUpGate, EachEndingAndWhatItLetsThrough) {
    enum End { Grownup, Right, WrongAnswer, EmptyTick, CloseButton, BackKey };
    struct Row {
        End end;
        bool through, shut;
    } rows[] = {
        {Grownup, true, false}, {Right, true, false}, {WrongAnswer, false, true}, {EmptyTick, false, true},
        {CloseButton, false, false}, {BackKey, false, false},
    };
    for (const Row& row : rows) {
        GateRun r;
        std::vector<std::string> steps;
        ASSERT_TRUE(GrownUpGate::openAddress("https://store.example/13",
                                             {[&] { steps.push_back("leaving"); },
                                              [&](bool opened) { steps.push_back(opened ? "opened" : "refused"); }}));
        EXPECT_FALSE(GrownUpGate::ask([] {})) << "a second way out waits while a gate stands";
        switch (row.end) {
        case Grownup: EXPECT_TRUE(GrownUpGate::passAsGrownUp()); break;
        case WrongAnswer: r.type(r.answer() + 1); break;
        case Right: r.type(r.answer()); break;
        case EmptyTick: r.press("ok"); break;
        case CloseButton: r.press("close"); break;
        case BackKey: r.ctx.app().keyDown(Key::Back); break;
        }
        EXPECT_FALSE(GrownUpGate::showing()) << row.end;
        EXPECT_FALSE(r.stage->nativeLayer().getChildByName("grownUpGate")) << row.end;
        std::vector<std::string> expected;
        if (row.through) expected = {"leaving", "opened"};
        EXPECT_EQ(steps, expected) << row.end;
        EXPECT_EQ(r.opener->opened.size(), row.through ? 1u : 0u) << row.end;
        EXPECT_EQ(GrownUpGate::shut(), row.shut) << row.end;
        // Shut means ten seconds without a gate; after them, or when not shut, it opens again.
        r.later(GrownUpGate::kLockMs - 1);
        EXPECT_EQ(GrownUpGate::ask([] {}), !row.shut) << row.end;
        if (row.shut) {
            r.later(1);
            EXPECT_TRUE(GrownUpGate::ask([] {})) << row.end;
        }
    }
}

TEST(GrownUpGate, StandsOverTheNativeViewsTakesTheirKeysAndNeverShowsItsAnswer) {
    GateRun r;
    int viewBacks = 0, viewPresses = 0;
    auto ad = std::make_shared<Sprite>();
    ad->graphics().beginFill(0);
    ad->graphics().drawRect(0, 0, 1280, 768);
    ad->graphics().endFill();
    ad->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { ++viewPresses; });
    r.stage->nativeLayer().addChild(ad);
    ModalKeys adKeys([&] { ++viewBacks; });

    bool through = false;
    ASSERT_TRUE(GrownUpGate::ask([&] { through = true; }));
    auto later = std::make_shared<Sprite>();  // a view that comes while the gate stands
    later->name = "dialog";
    r.stage->nativeLayer().addChild(later);
    r.stage->addChild(std::make_shared<Sprite>());
    auto& layer = r.stage->nativeLayer();
    EXPECT_EQ(layer.getChildAt(layer.numChildren() - 1)->name, "grownUpGate");
    EXPECT_EQ(r.stage->getChildAt(r.stage->numChildren() - 1).get(), &layer);

    r.tap(20, 20);  // the dimmed screen beside the panel
    EXPECT_EQ(viewPresses, 0);
    EXPECT_TRUE(GrownUpGate::showing());

    // The answer is in no text of the gate; what is typed is.
    std::string answer = std::to_string(r.answer());
    ASSERT_GE(r.answer(), 36);
    auto all = [&] {
        std::vector<std::string> shown;
        texts(*layer.getChildByName("grownUpGate"), shown);
        std::string joined;
        for (const auto& t : shown) joined += t + "|";
        return joined;
    };
    EXPECT_EQ(all().find(answer), std::string::npos) << all();
    r.press("key4");
    EXPECT_EQ(r.panel()->child<TextField>("entry")->text(), "4");
    r.ctx.app().keyDown(Key::Back);
    EXPECT_EQ(viewBacks, 0) << "back closes the gate, not the view under it";
    EXPECT_FALSE(GrownUpGate::showing());
    EXPECT_FALSE(through);
    EXPECT_TRUE(ad->parent()) << "the view under the gate is as it was";
}

}  // namespace
