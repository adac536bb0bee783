#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/Filter.h"
#include "platform/display/Geometry.h"
#include "platform/display/OpaqueCore.h"
#include "platform/display/Revision.h"

typedef struct _cairo cairo_t;

namespace platform {

class CoverageMask;
class DisplayObjectContainer;
class Stage;

// Node of the display tree. Held by shared_ptr; the parent link is weak.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    std::string name;
    // The library class this object was made from ("" for plain objects made in code).
    std::string className;

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double x, double y) { x_ = x; y_ = y; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // A negative horizontal scale mirrors the object.
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    // Degrees, normalised into (-180, 180].
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // The local matrix from position, scale and rotation; setting it decomposes it.
    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    // Local-to-stage matrix (through every ancestor).
    Matrix concatenatedMatrix() const;

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }
    // Own colour transform with alpha, concatenated with every ancestor's.
    ColorTransform concatenatedColorTransform() const;

    // The filter list is copied in and out, so changing a returned filter has no effect until set again.
    std::vector<std::shared_ptr<BitmapFilter>> filters() const;
    void setFilters(const std::vector<std::shared_ptr<BitmapFilter>>& f);
    const std::vector<std::shared_ptr<BitmapFilter>>& filterList() const { return filters_; }
    // A hash of the filters' cache keys, worked out when they are set (the compositor asks for it
    // every frame; the copies held are never changed in place).
    std::uint64_t filtersKey() const { return filtersKey_; }

    // Optional clipping window in local coordinates: nothing outside it is drawn or hit.
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> r) { clipRect_ = r; }

    DisplayObjectContainer* parent() const;
    std::shared_ptr<DisplayObjectContainer> parentShared() const;
    Stage* stage() const;
    // The topmost ancestor below the stage (the main timeline for objects on stage), else the farthest ancestor.
    DisplayObject* root();

    // Bounds of this object and its children in the coordinates of `space` (nullptr: own coordinates).
    Rectangle getBounds(const DisplayObject* space) const;
    // The displayed size in the parent's coordinates. Setting changes the scale.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Stage coordinates. shapeFlag: test the drawn shapes, not only the bounding box.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    // Drawn as one finished picture of its subtree, kept while the subtree does not change and the
    // object moves by whole device pixels only (a long list that scrolls, not a thing that animates).
    bool cacheAsBitmap = false;
    // Interactive objects (containers and text fields) receive pointer events when mouseEnabled.
    bool mouseEnabled = true;
    // Whether the pointer at this point of the object's own coordinates asks for a hand cursor by
    // itself (a link in a text); buttons ask through buttonMode.
    virtual bool handCursorAt(double localX, double localY) const { return false; }
    virtual bool isInteractive() const { return false; }

    void startDrag();
    void stopDrag();
    // While set (the stage sets it for the object it drags, to where the drag took it from), the
    // object is drawn moved from there by whole pixels of the target, at most half a pixel from
    // where it is: its finished picture (a glow) is moved as it is, not made again for every part
    // of a pixel. Its position stays exact, and once cleared it is drawn exactly there again.
    void setDrawnInStepsFrom(std::optional<Point> from) { stepsFrom_ = from; }
    // The object's map to the target as it is drawn, under its parent's map `parentToTarget`.
    Matrix drawnMatrix(const Matrix& parentToTarget) const;

    // Content of this object alone (children excluded), in local coordinates.
    virtual Rectangle contentBounds() const { return {}; }
    // Where drawContent may paint, in local coordinates: the content's bounds, or more where the
    // content's ink lies beyond them (the layout and hit tests keep to contentBounds).
    virtual Rectangle paintBounds() const { return contentBounds(); }
    virtual bool hitContent(double localX, double localY) const { return false; }
    // Draws the object's own content with the current cairo matrix mapping local units.
    virtual void drawContent(cairo_t* cr) const {}
    // Draws the content at an opacity without an offscreen group, when the content can; false when
    // it cannot and nothing was drawn.
    virtual bool drawContentWithAlpha(cairo_t* cr, double alpha) const { return false; }
    // Draws the content at full opacity only inside these whole device pixels (which lie inside the
    // current clip) without a clip of its own, when the content can (a picture put down on whole
    // pixels); false, with nothing drawn, when it cannot.
    virtual bool drawContentWithin(cairo_t* cr, const std::vector<Rectangle>& devicePixels) const { return false; }
    // Where the own content paints at `scale` pixels per local unit; the last one asked is kept
    // while the content is unchanged. nullptr when the content is empty, too large, or cannot
    // report its changes.
    virtual std::shared_ptr<const CoverageMask> coverage(double scale) const;
    // Device pixels (whole) that drawContent paints fully opaque under m, when the content knows;
    // the compositor draws nothing beneath them.
    virtual OpaqueCore opaqueArea(const Matrix& m) const { return {}; }

    // Never the same for two objects of one run.
    std::uint64_t renderId() const { return renderId_; }
    // Changes whenever what drawContent draws changes; kUntracked for content the compositor must
    // redraw every frame because it cannot tell.
    static constexpr std::uint64_t kUntracked = ~std::uint64_t(0);
    virtual std::uint64_t contentRevision() const { return kUntracked; }

protected:
    EventDispatcher* propagationParent() const override;
    std::shared_ptr<const void> keepAlive() const override { return weak_from_this().lock(); }

private:
    friend class DisplayObjectContainer;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    ColorTransform colorTransform_;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    std::uint64_t filtersKey_ = 0;
    std::optional<Rectangle> clipRect_;
    std::optional<Point> stepsFrom_;
    std::uint64_t renderId_ = nextRevision();
    struct KeptCoverage;
    mutable std::unique_ptr<KeptCoverage> coverage_;
    std::weak_ptr<DisplayObjectContainer> parent_;
    DisplayObjectContainer* parentRaw_ = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform
