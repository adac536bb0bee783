#pragma once
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

enum class StageAlign { TopLeft, Center };
enum class StageScaleMode { ExactFit, NoScale, ShowAll };
enum class StageDisplayState { Normal, FullScreen, FullScreenInteractive };

// The root of the display tree: a fixed design area stretched to the window by the host, and the
// router of pointer input (stage units) into mouse events.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width = 1280, int height = 768);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    StageAlign align = StageAlign::TopLeft;
    StageScaleMode scaleMode = StageScaleMode::ExactFit;
    StageDisplayState displayState = StageDisplayState::Normal;
    int frameRate() const;
    void setFrameRate(int fps);
    // Size of what the stage is stretched to (the window on a desktop); set by the host.
    int fullScreenWidth = 1280;
    int fullScreenHeight = 768;

    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    // Pointer input in stage units, from the host.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // Touch input in stage units, from the host, one finger by its id. The first finger down (while
    // no other is) is the pointer: it presses, drags and releases as the mouse does. Every finger,
    // that one too, is reported by a TouchEvent on the stage; a second finger presses nothing, so
    // it never starts a second drag. A finger id seen down already, or not down, is ignored.
    void touchDown(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchUp(int id, double x, double y);
    // Forgets every finger down, as when the app goes to the background (a finger lifted meanwhile
    // is never reported): the pointer is released where it is without a click, each finger gets
    // its TOUCH_END, and the next finger down is the pointer again.
    void cancelTouches();
    // The fingers down, the primary one first.
    struct Touch {
        int id;
        Point at;
    };
    const std::vector<Touch>& touches() const { return touches_; }
    // Whether the object under the pointer asks for a hand cursor.
    bool wantsHandCursor() const;
    // The interactive object that would receive a press at this point.
    DisplayObject* objectUnderPoint(double x, double y);

    // Dragging (DisplayObject::startDrag): the object follows the pointer, keeping the grab offset.
    void beginDrag(DisplayObject* obj);
    void endDrag();
    DisplayObject* dragging() const { return drag_.lock().get(); }

    // Forgets the pointer's hover, press and drag inside a subtree that left the stage.
    void objectRemoved(DisplayObject* obj);

    // The layer where platform services draw their views (ads, dialogs): the stage's last child
    // "nativeLayer", made on first use and kept above whatever else is added to the stage, so it is
    // drawn above everything and takes pointer input first.
    DisplayObjectContainer& nativeLayer();
    // Whether obj is that layer (without making it).
    bool isNativeLayer(const DisplayObject* obj) const { return obj && obj == nativeLayer_.get(); }
    // Keeps view, a child of the native layer, above every view added to the layer after it (the
    // grown-up gate stands over the ads and dialogs too).
    void keepOnTopOfNativeLayer(const DisplayObjectPtr& view);

protected:
    int maxIndexFor(const DisplayObject* child) const override;

private:
    struct Found {
        bool hit = false;
        DisplayObject* target = nullptr;
    };
    Found find(DisplayObject& obj, Point p);
    void updateHover(double x, double y);
    std::weak_ptr<DisplayObject> lock(DisplayObject* o);

    int width_, height_;
    double mouseX_ = 0, mouseY_ = 0;
    bool buttonDown_ = false;
    std::weak_ptr<DisplayObject> hover_, press_, drag_;
    Point dragOffset_;
    std::vector<Touch> touches_;
    bool primaryDown_ = false;  // touches_[0] is the pointer's finger
    class NativeLayer;
    std::shared_ptr<DisplayObjectContainer> nativeLayer_;  // a NativeLayer
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace platform

namespace platform {
// The stage of the current application context (nullptr before a host made one).
Stage* currentStage();
}  // namespace platform
