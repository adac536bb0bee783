#pragma once
#include <functional>

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    bool isInteractive() const override { return true; }
    bool mouseChildren = true;
    // Hand cursor over this object while buttonMode and useHandCursor are set.
    bool buttonMode = false;
    bool useHandCursor = true;

    DisplayObjectPtr addChild(DisplayObjectPtr child);
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();
    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    bool contains(const DisplayObject* obj) const;
    // First child with this instance name, or nullptr.
    DisplayObjectPtr getChildByName(const std::string& name) const;
    // Typed lookup: nullptr when missing or of another type.
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // Vector drawing of the container itself, under its children (Sprite's graphics).
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(double lx, double ly) const override { return graphics_.hit(lx, ly); }
    void drawContent(cairo_t* cr) const override { graphics_.draw(cr); }
    std::uint64_t contentRevision() const override { return graphics_.revision(); }

protected:
    // Called after a child is inserted or removed (clip timelines keep their bookkeeping here).
    virtual void childRemoved(DisplayObject*) {}
    // The highest index a child may be put at (the stage keeps its native layer above the rest).
    virtual int maxIndexFor(const DisplayObject*) const { return numChildren(); }

private:
    void attach(const DisplayObjectPtr& child);
    void detach(const DisplayObjectPtr& child);
    std::vector<DisplayObjectPtr> children_;
    Graphics graphics_;
};

class Sprite : public DisplayObjectContainer {};

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;
using SpritePtr = std::shared_ptr<Sprite>;

// Calls fn on obj and every descendant, parents before children.
void forEachInTree(DisplayObject& obj, const std::function<void(DisplayObject&)>& fn);
// Name path relative to the stage, joined by "." (children of unnamed objects use "instanceN").
std::string namePath(const DisplayObject& obj);

}  // namespace platform
