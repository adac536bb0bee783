/*
 * Records vector drawing commands and replays them through cairo, both to paint and to test a
 * point. Commands collect in an open path, and setting a fill or line style first seals that path
 * with the style it was recorded under, so runs keep their painting order. Painting and hit tests
 * take the sealed runs first and the open path last, building both with the same path code. Each
 * command also grows the stored bounds; the line width is added only when they are asked for.
 */
#include "platform/display/Graphics.h"

#include <cairo.h>

#include <cmath>

namespace platform {

namespace {
void setRgb(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}
}  // namespace

void Graphics::clear() {
    revision_ = nextRevision();
    path_.clear();
    shapes_.clear();
    style_ = Style{};
    hasBounds_ = false;
    bounds_ = {};
    maxLine_ = 0;
}

void Graphics::flush() {
    revision_ = nextRevision();
    // With nothing recorded there is no run to seal, so several style changes in a row leave no
    // empty shapes behind.
    if (path_.empty()) return;
    shapes_.push_back({style_, std::move(path_)});
    path_.clear();
}

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
    // Must come before the style changes, or figures already recorded would take the new fill.
    flush();
    style_.fill = true;
    style_.fillRgb = rgb;
    style_.fillAlpha = alpha;
}

void Graphics::endFill() {
    flush();
    style_.fill = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t rgb, double alpha) {
    revision_ = nextRevision();
    flush();
    // NaN, zero and negative widths all become 0, which means no line, as only a positive width is
    // stroked.
    style_.lineWidth = std::isnan(thickness) || thickness <= 0 ? 0 : thickness;
    style_.lineRgb = rgb;
    style_.lineAlpha = alpha;
    maxLine_ = std::max(maxLine_, style_.lineWidth);
}

void Graphics::extend(double x, double y) {
    revision_ = nextRevision();
    Rectangle p{x, y, 0, 0};
    if (!hasBounds_) {
        bounds_ = p;
        hasBounds_ = true;
        return;
    }
    // Points are merged by hand because Rectangle::united ignores rectangles without area, and a
    // point is one.
    double l = std::min(bounds_.x, x), t = std::min(bounds_.y, y);
    double r = std::max(bounds_.right(), x), b = std::max(bounds_.bottom(), y);
    bounds_ = {l, t, r - l, b - t};
}

void Graphics::moveTo(double x, double y) {
    path_.push_back({Op::Move, {x, y}});
    extend(x, y);
}
void Graphics::lineTo(double x, double y) {
    path_.push_back({Op::Line, {x, y}});
    extend(x, y);
}
void Graphics::curveTo(double cx, double cy, double x, double y) {
    path_.push_back({Op::Quad, {cx, cy, x, y}});
    // A curve stays within the hull of its control points, so including them is enough, though the
    // box can be roomier than the curve.
    extend(cx, cy);
    extend(x, y);
}
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    path_.push_back({Op::Cubic, {c1x, c1y, c2x, c2y, x, y}});
    extend(c1x, c1y);
    extend(c2x, c2y);
    extend(x, y);
}
void Graphics::drawRect(double x, double y, double w, double h) {
    path_.push_back({Op::Rect, {x, y, w, h}});
    extend(x, y);
    extend(x + w, y + h);
}
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A negative eh means the same as ew. Both are full corner diameters, halved when the path is
    // built.
    if (eh < 0) eh = ew;
    path_.push_back({Op::RoundRect, {x, y, w, h, ew, eh}});
    extend(x, y);
    extend(x + w, y + h);
}
void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }
void Graphics::drawEllipse(double x, double y, double w, double h) {
    path_.push_back({Op::Ellipse, {x, y, w, h}});
    extend(x, y);
    extend(x + w, y + h);
}

Rectangle Graphics::bounds() const {
    if (!hasBounds_) return {};
    double h = maxLine_ / 2;
    return {bounds_.x - h, bounds_.y - h, bounds_.width + 2 * h, bounds_.height + 2 * h};
}

void Graphics::addPath(cairo_t* cr, const std::vector<Cmd>& cmds) const {
    double cx = 0, cy = 0;
    for (const auto& c : cmds) {
        const double* v = c.v;
        switch (c.op) {
            case Op::Move:
                cairo_move_to(cr, v[0], v[1]);
                cx = v[0], cy = v[1];
                break;
            case Op::Line:
                // Without a current point cairo would treat the line as a mere move, so the path
                // is started at the tracked pen position.
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, v[0], v[1]);
                cx = v[0], cy = v[1];
                break;
            case Op::Quad: {
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, cx, cy);
                // Quadratic to cubic control points.
                double c1x = cx + 2.0 / 3 * (v[0] - cx), c1y = cy + 2.0 / 3 * (v[1] - cy);
                // Each cubic control point lies two thirds of the way from an end to the quadratic
                // one: from 0, 0 by 30, 0 to 30, 30 they are 20, 0 and 30, 10.
                double c2x = v[2] + 2.0 / 3 * (v[0] - v[2]), c2y = v[3] + 2.0 / 3 * (v[1] - v[3]);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, v[2], v[3]);
                cx = v[2], cy = v[3];
                break;
            }
            case Op::Cubic:
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, cx, cy);
                cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                cx = v[4], cy = v[5];
                break;
            case Op::Rect:
                cairo_new_sub_path(cr);
                cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
                break;
            case Op::RoundRect: {
                // Radii are limited to half the side so that corners cannot overlap: diameter 40
                // on width 30 gives radius 15.
                double rx = std::min(v[4] / 2, v[2] / 2), ry = std::min(v[5] / 2, v[3] / 2);
                double x = v[0], y = v[1], w = v[2], h = v[3];
                cairo_new_sub_path(cr);
                // Without a radius the corners are square, and scaling by zero below would put the
                // cairo context into an error state.
                if (rx <= 0 || ry <= 0) {
                    cairo_rectangle(cr, x, y, w, h);
                    break;
                }
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, rx, ry);
                // The size in units of the radii, since corners are drawn as unit circles: width
                // 100 with rx 10 gives 10, so the right-hand centres at 9 land on 90.
                double W = w / rx, H = h / ry;
                cairo_arc(cr, W - 1, 1, 1, -M_PI / 2, 0);
                cairo_arc(cr, W - 1, H - 1, 1, 0, M_PI / 2);
                cairo_arc(cr, 1, H - 1, 1, M_PI / 2, M_PI);
                cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
                cairo_close_path(cr);
                // The path keeps its shape after the restore, while a later stroke gets an
                // unscaled pen of even width.
                cairo_restore(cr);
                break;
            }
            case Op::Ellipse:
                cairo_new_sub_path(cr);
                if (v[2] <= 0 || v[3] <= 0) break;
                cairo_save(cr);
                cairo_translate(cr, v[0] + v[2] / 2, v[1] + v[3] / 2);
                cairo_scale(cr, v[2] / 2, v[3] / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_close_path(cr);
                cairo_restore(cr);
                break;
            case Op::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void Graphics::draw(cairo_t* cr) const {
    auto drawRun = [&](const Style& s, const std::vector<Cmd>& cmds) {
        cairo_new_path(cr);
        addPath(cr, cmds);
        if (s.fill) {
            setRgb(cr, s.fillRgb, s.fillAlpha);
            // Where figures of one run overlap, even-odd filling leaves a hole; figures in
            // separate runs paint over each other.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (s.lineWidth > 0) cairo_fill_preserve(cr);
            else cairo_fill(cr);
        }
        if (s.lineWidth > 0) {
            setRgb(cr, s.lineRgb, s.lineAlpha);
            cairo_set_line_width(cr, s.lineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    };
    for (const auto& run : shapes_) drawRun(run.style, run.cmds);
    if (!path_.empty()) drawRun(style_, path_);
}

bool Graphics::hit(double x, double y) const {
    if (!hasBounds_ || !bounds().contains(x, y)) return false;
    // This only provides a context: the fill and stroke tests work on the path geometry, so one
    // pixel is enough.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    bool inside = false;
    auto test = [&](const Style& st, const std::vector<Cmd>& cmds) {
        cairo_new_path(cr);
        addPath(cr, cmds);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // Opacity is not looked at, so a fill with alpha 0 can still be hit.
        if (st.fill && cairo_in_fill(cr, x, y)) return true;
        if (st.lineWidth > 0) {
            cairo_set_line_width(cr, st.lineWidth);
            if (cairo_in_stroke(cr, x, y)) return true;
        }
        return false;
    };
    for (const auto& run : shapes_)
        if ((inside = test(run.style, run.cmds))) break;
    // The open path is tested last, with the style now set, as it has not been sealed into a run
    // yet.
    if (!inside && !path_.empty()) inside = test(style_, path_);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return inside;
}

}  // namespace platform
