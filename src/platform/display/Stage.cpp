#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"

namespace platform {

Stage::Stage(int width, int height) : width_(width), height_(height) { name = ""; }

// Without a Runtime the rate reads as 30 and setting it has no effect.
int Stage::frameRate() const { return Runtime::exists() ? Runtime::current().frameRate() : 30; }
void Stage::setFrameRate(int fps) {
    if (Runtime::exists()) Runtime::current().setFrameRate(fps);
}

std::weak_ptr<DisplayObject> Stage::lock(DisplayObject* o) {
    return o ? o->weak_from_this() : std::weak_ptr<DisplayObject>();
}

// `hit` says something lies under the point, `target` says who gets the event. A shape inside an
// enabled sprite returns a hit without a target, and the sprite then names itself. The point stays
// in stage units through the recursion; each level converts it for itself.
Stage::Found Stage::find(DisplayObject& obj, Point p) {
    if (!obj.visible()) return {};
    Point local = obj.globalToLocal(p);
    if (obj.clipRect() && !obj.clipRect()->contains(local.x, local.y)) return {};
    auto* c = dynamic_cast<DisplayObjectContainer*>(&obj);
    if (!c) {
        if (!obj.hitContent(local.x, local.y)) return {};
        // Text fields are interactive leaves; shapes and pictures pass the hit to their parent.
        if (obj.isInteractive() && obj.mouseEnabled) return {true, &obj};
        return {true, nullptr};
    }
    if (!c->mouseEnabled && !c->mouseChildren) return {};  // blind: the pointer passes through
    bool hit = false;
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Found f = find(**it, p);
        if (!f.hit) continue;
        hit = true;
        // With mouseChildren off the child's hit still counts, but the container becomes the
        // target in its place.
        if (f.target && c->mouseChildren) return f;
        break;  // the topmost hit child decides
    }
    if (!hit) hit = obj.hitContent(local.x, local.y);
    if (!hit) return {};
    return {true, c->mouseEnabled ? &obj : nullptr};
}

DisplayObject* Stage::objectUnderPoint(double x, double y) {
    Found f = find(*this, {x, y});
    return f.target ? f.target : this;
}

// Moving from A to its sibling B in parent P gives the chains A, P, stage and B, P, stage. A gets
// ROLL_OUT and B gets ROLL_OVER, while P and the stage get neither because they are in both.
void Stage::updateHover(double x, double y) {
    DisplayObject* now = objectUnderPoint(x, y);
    DisplayObjectPtr old = hover_.lock();
    if (old.get() == now) return;
    // Ancestor chains (self first) for roll over/out: only the objects entered or left get them.
    // They are held, since the listeners of one event may take objects of the next off the tree.
    auto chain = [](DisplayObject* o) {
        std::vector<DisplayObjectPtr> v;
        for (; o; o = o->parent()) v.push_back(o->shared_from_this());
        return v;
    };
    std::vector<DisplayObjectPtr> oldChain = chain(old.get()), newChain = chain(now);
    auto inChain = [](const std::vector<DisplayObjectPtr>& v, const DisplayObjectPtr& o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    if (old && old->stage()) {
        MouseEvent out(MouseEvent::MOUSE_OUT, true, x, y, buttonDown_);
        old->dispatchEvent(out);
        for (auto& o : oldChain) {
            // Two chains share everything above their first common ancestor, so the walk can end
            // there.
            if (inChain(newChain, o)) break;
            MouseEvent ro(MouseEvent::ROLL_OUT, false, x, y, buttonDown_);
            o->dispatchEvent(ro);
        }
    }
    hover_ = lock(now);
    MouseEvent over(MouseEvent::MOUSE_OVER, true, x, y, buttonDown_);
    now->dispatchEvent(over);
    std::vector<DisplayObjectPtr> entered;
    for (auto& o : newChain) {
        if (inChain(oldChain, o)) break;
        entered.push_back(o);
    }
    // Outermost first, the reverse of the roll out order.
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        MouseEvent ri(MouseEvent::ROLL_OVER, false, x, y, buttonDown_);
        (*it)->dispatchEvent(ri);
    }
}

void Stage::pointerMove(double x, double y) {
    mouseX_ = x;
    mouseY_ = y;
    // Done before the hover update, so hit tests see the dragged object where it now is. Positions
    // are relative to the parent, hence the conversion: an object at x 100 grabbed at 130 has
    // offset -30, and a pointer at 150 puts it at 120.
    if (auto d = drag_.lock()) {
        if (auto* p = d->parent()) {
            Point lp = p->globalToLocal({x, y});
            d->setPosition(lp.x + dragOffset_.x, lp.y + dragOffset_.y);
        }
    }
    updateHover(x, y);
    // Looked up again because hover listeners may have changed the tree.
    DisplayObject* t = objectUnderPoint(x, y);
    MouseEvent e(MouseEvent::MOUSE_MOVE, true, x, y, buttonDown_);
    t->dispatchEvent(e);
}

void Stage::pointerDown(double x, double y) {
    pointerMove(x, y);
    // Set after pointerMove, so the move event before a press still reports the button as up.
    buttonDown_ = true;
    DisplayObject* t = objectUnderPoint(x, y);
    press_ = lock(t);
    MouseEvent e(MouseEvent::MOUSE_DOWN, true, x, y, true);
    t->dispatchEvent(e);
}

void Stage::pointerUp(double x, double y) {
    pointerMove(x, y);
    buttonDown_ = false;
    DisplayObject* t = objectUnderPoint(x, y);
    DisplayObjectPtr pressed = press_.lock();
    press_.reset();
    MouseEvent e(MouseEvent::MOUSE_UP, true, x, y, false);
    t->dispatchEvent(e);
    // A click needs press and release on the same object, still on the stage after the MOUSE_UP
    // listeners ran. `pressed` is a strong reference, so t is alive whenever the two are equal.
    if (pressed.get() == t && t->stage()) {
        MouseEvent c(MouseEvent::CLICK, true, x, y, false);
        t->dispatchEvent(c);
    }
}

void Stage::touchDown(int id, double x, double y) {
    for (auto& t : touches_)
        if (t.id == id) return;
    bool primary = touches_.empty();
    touches_.push_back({id, {x, y}});
    if (primary) {
        primaryDown_ = true;
        pointerDown(x, y);
    }
    TouchEvent e(TouchEvent::TOUCH_BEGIN, id, primary, x, y);
    dispatchEvent(e);
}

void Stage::touchMove(int id, double x, double y) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) return;
    it->at = {x, y};
    bool primary = primaryDown_ && it == touches_.begin();
    if (primary) pointerMove(x, y);
    TouchEvent e(TouchEvent::TOUCH_MOVE, id, primary, x, y);
    dispatchEvent(e);
}

void Stage::touchUp(int id, double x, double y) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) return;
    bool primary = primaryDown_ && it == touches_.begin();
    touches_.erase(it);
    // The fingers left down after the pointer's are no pointer: lifting the first finger of a
    // pinch ends the press, and the other does not take it over.
    if (primary) {
        primaryDown_ = false;
        pointerUp(x, y);
    }
    TouchEvent e(TouchEvent::TOUCH_END, id, primary, x, y);
    dispatchEvent(e);
}

void Stage::cancelTouches() {
    std::vector<Touch> gone;
    gone.swap(touches_);
    bool primary = primaryDown_;
    primaryDown_ = false;
    if (primary && !gone.empty()) {
        press_.reset();  // no click from a release nobody made
        pointerUp(gone.front().at.x, gone.front().at.y);
    }
    for (std::size_t i = 0; i < gone.size(); ++i) {
        TouchEvent e(TouchEvent::TOUCH_END, gone[i].id, primary && i == 0, gone[i].at.x, gone[i].at.y);
        dispatchEvent(e);
    }
}

bool Stage::wantsHandCursor() const {
    DisplayObjectPtr h = hover_.lock();
    if (h) {
        Point local = h->globalToLocal({mouseX_, mouseY_});
        if (h->handCursorAt(local.x, local.y)) return true;
    }
    for (DisplayObject* o = h.get(); o; o = o->parent()) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(o);
        if (c && c->buttonMode && c->useHandCursor) return true;
    }
    return false;
}

void Stage::beginDrag(DisplayObject* obj) {
    endDrag();
    drag_ = lock(obj);
    obj->setDrawnInStepsFrom(Point{obj->x(), obj->y()});
    if (auto* p = obj->parent()) {
        Point lp = p->globalToLocal({mouseX_, mouseY_});
        dragOffset_ = {obj->x() - lp.x, obj->y() - lp.y};
    }
}

void Stage::endDrag() {
    if (auto d = drag_.lock()) d->setDrawnInStepsFrom(std::nullopt);
    drag_.reset();
}

// The native layer keeps its topmost view, while it is a child, above the views added after it.
class Stage::NativeLayer : public Sprite {
public:
    std::weak_ptr<DisplayObject> top;

protected:
    int maxIndexFor(const DisplayObject* child) const override {
        auto t = top.lock();
        int at = t && child != t.get() ? getChildIndex(t.get()) : -1;
        return at >= 0 ? at : numChildren();
    }
};

DisplayObjectContainer& Stage::nativeLayer() {
    if (!nativeLayer_) {
        nativeLayer_ = std::make_shared<NativeLayer>();
        nativeLayer_->name = "nativeLayer";
    }
    if (nativeLayer_->parent() != this) addChild(nativeLayer_);
    return *nativeLayer_;
}

void Stage::keepOnTopOfNativeLayer(const DisplayObjectPtr& view) {
    nativeLayer();
    static_cast<NativeLayer&>(*nativeLayer_).top = view;
}

int Stage::maxIndexFor(const DisplayObject* child) const {
    // With the layer at index 3, other children may go in at 3 at most, which pushes the layer up
    // to 4. The layer itself may go to the very end.
    int layer = nativeLayer_ && child != nativeLayer_.get() ? getChildIndex(nativeLayer_.get()) : -1;
    return layer >= 0 ? layer : numChildren();
}

void Stage::objectRemoved(DisplayObject* obj) {
    auto inside = [&](const std::weak_ptr<DisplayObject>& w) {
        auto p = w.lock();
        if (!p) return false;
        for (DisplayObject* o = p.get(); o; o = o->parent())
            if (o == obj) return true;
        return p.get() == obj;
    };
    if (inside(hover_)) hover_.reset();
    if (inside(press_)) press_.reset();
    // A dragged object that leaves the stage stops following the pointer: it cannot end its own
    // drag any more (it has no stage), and it would jump to the pointer when it came back.
    if (inside(drag_)) endDrag();
}

}  // namespace platform

#include "platform/core/Context.h"

namespace platform {
Stage* currentStage() { return Context::exists() ? Context::current().get<Stage>().get() : nullptr; }
}  // namespace platform
