/*
 * Checks how events travel and how listeners are managed, first on plain dispatchers and small
 * sprite trees, then on the application object. Listeners append to a string, list or counter, and
 * the test compares the result with the exact order expected. Several tests change the listeners
 * or the tree from inside a running dispatch, where the rules on order and lifetime matter most.
 * The application tests drive key presses and activation changes through a Context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
std::shared_ptr<Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}
}  // namespace

TEST(Events, CaptureTargetBubbleOrder) {
    auto root = sprite("root"), mid = sprite("mid"), leaf = sprite("leaf");
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> seen;
    // Makes a listener that owns a copy of its tag and refers to the shared list. Each entry ends
    // in the phase number: 1 on the way down, 2 at the target, 3 on the way up.
    auto rec = [&](const std::string& tag) { return [&seen, tag](Event& e) { seen.push_back(tag + ":" + std::to_string(int(e.eventPhase()))); }; };
    root->addEventListener("ping", rec("root-cap"), true);
    mid->addEventListener("ping", rec("mid-cap"), true);
    leaf->addEventListener("ping", rec("leaf-cap"), true);  // capture listeners on the target itself never run
    leaf->addEventListener("ping", rec("leaf"));
    mid->addEventListener("ping", rec("mid"));
    root->addEventListener("ping", rec("root"));
    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(seen, (std::vector<std::string>{"root-cap:1", "mid-cap:1", "leaf:2", "mid:3", "root:3"}));
    seen.clear();
    // An event that does not bubble still passes the capture listeners on its way down; only the
    // entries of phase 3 drop out.
    Event plain("ping", false);
    leaf->dispatchEvent(plain);
    EXPECT_EQ(seen, (std::vector<std::string>{"root-cap:1", "mid-cap:1", "leaf:2"}));
}

TEST(Events, PriorityThenOrderOfAdding) {
    EventDispatcher d;
    std::string order;
    d.addEventListener("e", [&](Event&) { order += "a"; });
    // Higher priority runs first and ties keep the order of adding: b and d at 10, then a and c at
    // the default, then e at -5.
    d.addEventListener("e", [&](Event&) { order += "b"; }, false, 10);
    d.addEventListener("e", [&](Event&) { order += "c"; });
    d.addEventListener("e", [&](Event&) { order += "d"; }, false, 10);
    d.addEventListener("e", [&](Event&) { order += "e"; }, false, -5);
    d.dispatchEvent("e");
    EXPECT_EQ(order, "bdace");
}

TEST(Events, StopPropagationFinishesTheCurrentNodeOnly) {
    auto root = sprite("root"), leaf = sprite("leaf");
    root->addChild(leaf);
    std::string order;
    leaf->addEventListener("e", [&](Event& e) { order += "1"; e.stopPropagation(); });
    leaf->addEventListener("e", [&](Event&) { order += "2"; });
    root->addEventListener("e", [&](Event&) { order += "R"; });
    Event e("e", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(order, "12");

    order.clear();
    auto other = sprite("other");
    // The root's listener is still in place, so a missing R also shows that the immediate stop
    // ends bubbling, besides skipping the second listener here.
    root->addChild(other);
    other->addEventListener("e", [&](Event& ev) { order += "1"; ev.stopImmediatePropagation(); });
    other->addEventListener("e", [&](Event&) { order += "2"; });
    Event e2("e", true);
    other->dispatchEvent(e2);
    EXPECT_EQ(order, "1");
}

TEST(Events, PreventDefaultOnlyOnCancelable) {
    EventDispatcher d;
    d.addEventListener("e", [](Event& e) { e.preventDefault(); });
    // The second argument is bubbling, the third cancelable. Dispatch returns false only when the
    // default was in fact prevented, so the call on `fixed` has no effect and yields true.
    Event cancelable("e", false, true), fixed("e", false, false);
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
    EXPECT_TRUE(d.dispatchEvent(fixed));
    EXPECT_FALSE(fixed.isDefaultPrevented());
}

TEST(Events, ListenersAddedOrRemovedDuringDispatch) {
    EventDispatcher d;
    std::string order;
    // Captured by reference, because the handle is known only after the first listener has been
    // added.
    ListenerId second = 0;
    d.addEventListener("e", [&](Event&) {
        order += "a";
        d.addEventListener("e", [&](Event&) { order += "late"; });
        d.removeEventListener(second);
    });
    second = d.addEventListener("e", [&](Event&) { order += "b"; });
    d.dispatchEvent("e");
    EXPECT_EQ(order, "a");  // the new listener waits for the next dispatch; the removed one never runs
    order.clear();
    // The first listener adds one more late listener on this run too, but that one waits again, so
    // "late" appears once. Removing the same handle a second time does nothing.
    d.dispatchEvent("e");
    EXPECT_EQ(order, "alate");
}

TEST(Events, RemovalByHandleAndSelfRemoval) {
    EventDispatcher d;
    int n = 0;
    ListenerId id = 0;
    // The listener reads `id` when it runs, by which time the assignment has stored the real
    // handle.
    id = d.addEventListener("e", [&](Event&) {
        ++n;
        d.removeEventListener(id);
    });
    d.dispatchEvent("e");
    d.dispatchEvent("e");
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(d.hasEventListener("e"));
}

TEST(Application, BackKeyExitsUnlessPrevented) {
    Context ctx;
    Application& app = ctx.app();
    ListenerId block = app.addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) { e.preventDefault(); });
    app.keyDown(Key::Back);
    EXPECT_FALSE(app.quitRequested());
    // Menu is pressed both with and without the blocking listener, to show that it does not quit
    // in either case. Only an unprevented Back does, and it sends EXITING as well.
    app.keyDown(Key::Menu);
    app.removeEventListener(block);
    app.keyDown(Key::Menu);
    EXPECT_FALSE(app.quitRequested());
    bool exiting = false;
    app.addEventListener(Event::EXITING, [&](Event&) { exiting = true; });
    app.keyDown(Key::Back);
    EXPECT_TRUE(exiting);
    EXPECT_TRUE(app.quitRequested());
}

TEST(Application, ActivationEventsOnlyOnChange) {
    Context ctx;
    std::string seen;
    ctx.app().addEventListener(Event::DEACTIVATE, [&](Event&) { seen += "D"; });
    ctx.app().addEventListener(Event::ACTIVATE, [&](Event&) { seen += "A"; });
    // The application starts out active, so this call sends nothing, and neither does the second
    // deactivate.
    ctx.app().activate();
    ctx.app().deactivate();
    ctx.app().deactivate();
    ctx.app().activate();
    EXPECT_EQ(seen, "DA");
}

TEST(Events, ListenerThatTakesItsAncestorsOffTheTreeLeavesThemAliveUntilTheDispatchEnds) {
    Context ctx;
    auto root = std::make_shared<Sprite>();
    auto panel = std::make_shared<Sprite>();
    auto button = std::make_shared<Sprite>();
    panel->addChild(button);
    root->addChild(panel);
    std::weak_ptr<Sprite> weakPanel = panel;
    panel.reset();  // the tree is the panel's only owner, as for a screen taken down by its own button
    bool bubbled = false;
    weakPanel.lock()->addEventListener("tap", [&](Event&) { bubbled = true; });
    // The panel loses its owner while the event is still at the button. The dispatch must hold on
    // to the whole path so that the panel's listener runs afterwards, and let go of it when it
    // ends.
    button->addEventListener("tap", [&](Event&) { root->removeChild(weakPanel.lock()); });
    Event e("tap", true);
    button->dispatchEvent(e);
    EXPECT_TRUE(bubbled);
    EXPECT_TRUE(weakPanel.expired());
}
