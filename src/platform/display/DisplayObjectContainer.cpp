/*
 * Keeps a container's ordered child list in step with the children's parent links, and tells
 * listeners when objects come and go. The list owns the children while the link back is weak, so
 * attach and detach go with each insertion and removal. Adding first takes a child out of its old
 * parent; removing notifies while the child is still linked and unlinks it afterwards. Listeners
 * run in the middle of these steps and may alter the tree, so positions are worked out again after
 * them.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display/Stage.h"

namespace platform {

namespace {
void dispatchTree(DisplayObject& obj, const char* type) {
    forEachInTree(obj, [&](DisplayObject& o) { o.dispatchEvent(type); });
}
}  // namespace

void DisplayObjectContainer::attach(const DisplayObjectPtr& child) {
    // shared_from_this throws unless a shared_ptr already holds the container, so a container
    // cannot add children in its own constructor.
    child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(shared_from_this());
    child->parentRaw_ = this;
}

void DisplayObjectContainer::detach(const DisplayObjectPtr& child) {
    child->parent_.reset();
    child->parentRaw_ = nullptr;
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    int n = numChildren();
    // A child already here is taken out before it goes back in, so the last position is one lower:
    // with three children it is index 2.
    if (child && child->parent() == this) --n;
    return addChildAt(std::move(child), n);
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: null child");
    if (child.get() == this) throw std::invalid_argument("addChildAt: an object cannot contain itself");
    // A cycle would make the walks up the parent links endless.
    for (auto* p = parent(); p; p = p->parent())
        if (p == child.get()) throw std::invalid_argument("addChildAt: an object cannot contain an ancestor");
    if (auto* old = child->parent()) {
        if (old == this) {
            auto it = std::find(children_.begin(), children_.end(), child);
            children_.erase(it);
            // Clamped after the erase, so index counts positions without the child. Reordering
            // within one parent sends no events.
            index = std::clamp(index, 0, maxIndexFor(child.get()));
            children_.insert(children_.begin() + index, child);
            return child;
        }
        old->removeChild(child);
    }
    index = std::clamp(index, 0, maxIndexFor(child.get()));
    children_.insert(children_.begin() + index, child);
    // Linked before the events go out, so listeners can already reach the parent.
    attach(child);
    child->dispatchEvent(Event::ADDED, true);
    if (stage()) dispatchTree(*child, Event::ADDED_TO_STAGE);
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This reference keeps the child alive while listeners run and after the list lets go of it.
    DisplayObjectPtr child = children_[index];
    child->dispatchEvent(Event::REMOVED, true);
    Stage* st = stage();
    bool onStage = st != nullptr;
    if (onStage) dispatchTree(*child, Event::REMOVED_FROM_STAGE);
    // A listener may have moved the child meanwhile.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If the child has gone to another container, its new parent link must be left alone.
    if (it != children_.end()) {
        children_.erase(it);
        detach(child);
        if (st) st->objectRemoved(child.get());
        childRemoved(child.get());
    }
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (numChildren() > 0) removeChildAt(numChildren() - 1);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int i = getChildIndex(child);
    if (i < 0) return;
    DisplayObjectPtr c = children_[i];
    children_.erase(children_.begin() + i);
    index = std::clamp(index, 0, maxIndexFor(c.get()));
    children_.insert(children_.begin() + index, c);
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    // Both objects must be allowed at the higher of the two positions, or nothing is swapped.
    if (i < 0 || j < 0 || std::max(i, j) > std::min(maxIndexFor(a), maxIndexFor(b))) return;
    std::swap(children_[i], children_[j]);
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    for (const DisplayObject* o = obj; o; o = o->parent())
        if (o == this) return true;
    return false;
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

void forEachInTree(DisplayObject& obj, const std::function<void(DisplayObject&)>& fn) {
    // Holds obj in case fn drops its last owner before the children are visited.
    DisplayObjectPtr keep = obj.weak_from_this().lock();
    fn(obj);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj)) {
        auto kids = c->children();  // copy: fn may change the tree
        for (auto& k : kids) forEachInTree(*k, fn);
    }
}

std::string namePath(const DisplayObject& obj) {
    std::string path;
    for (const DisplayObject* o = &obj; o && !dynamic_cast<const Stage*>(o); o = o->parent()) {
        std::string n = o->name;
        // The number is the place among the siblings, counted from one, so it changes when they
        // are reordered.
        if (n.empty() && o->parent()) n = "instance" + std::to_string(o->parent()->getChildIndex(o) + 1);
        path = path.empty() ? n : n + "." + path;
    }
    return path;
}

}  // namespace platform
