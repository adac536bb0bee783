#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/Revision.h"

typedef struct _cairo cairo_t;

namespace platform {

// Retained vector drawing: fills and lines of rectangles, rounded rectangles, circles, ellipses and
// paths. Colours are 0xRRGGBB with a separate alpha.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1.0);
    void endFill();
    // thickness <= 0 (or NaN) turns lines off.
    void lineStyle(double thickness, std::uint32_t rgb = 0, double alpha = 1.0);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double w, double h);
    // ellipseWidth/Height: the corner ellipse's full size (not its radius).
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);

    bool empty() const { return shapes_.empty() && path_.empty(); }
    Rectangle bounds() const;
    bool hit(double x, double y) const;
    void draw(cairo_t* cr) const;
    // Changes with every call that can change what draw() draws.
    std::uint64_t revision() const { return revision_; }

private:
    enum class Op { Move, Line, Quad, Cubic, Rect, RoundRect, Ellipse, Close };
    struct Cmd {
        Op op;
        double v[6];
    };
    struct Style {
        bool fill = false;
        std::uint32_t fillRgb = 0;
        double fillAlpha = 1;
        double lineWidth = 0;
        std::uint32_t lineRgb = 0;
        double lineAlpha = 1;
    };
    struct ShapeRun {
        Style style;
        std::vector<Cmd> cmds;
    };
    void flush();
    void addPath(cairo_t* cr, const std::vector<Cmd>& cmds) const;
    void extend(double x, double y);

    Style style_;
    std::vector<Cmd> path_;
    std::vector<ShapeRun> shapes_;
    Rectangle bounds_;
    bool hasBounds_ = false;
    double maxLine_ = 0;
    std::uint64_t revision_ = nextRevision();
};

}  // namespace platform
