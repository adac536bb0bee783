#include "platform/display/VectorShape.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/core/Heap.h"
#include "platform/core/WorkTally.h"
#include "platform/core/WorkerPool.h"

namespace platform {

namespace {
bool g_rasterCache = true;
std::uint64_t g_rasterDrops = 0;  // rasters and masks let go so far
std::uint64_t g_aheadCalls = 0;   // of makeRastersAhead
std::size_t g_rasterBytes = 0, g_rasterPeak = 0;
std::size_t g_rasterBudget = VectorShape::kDesignRasterBudget;
constexpr int kMaxRasterSide = 4096;

double quantize(double s) { return std::max(1.0 / 32, std::round(std::fabs(s) * 32) / 32); }

std::string ref(const std::string& id) { return id.empty() ? std::string() : "#" + id; }
}  // namespace

namespace {
Rectangle viewBoxOf(RsvgHandle* h) {
    gboolean hasW, hasH, hasVb;
    RsvgLength w, hgt;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &w, &hasH, &hgt, &hasVb, &vb);
    if (hasVb) return {vb.x, vb.y, vb.width, vb.height};
    return {0, 0, hasW ? w.length : 100, hasH ? hgt.length : 100};
}

RsvgHandle* parse(const std::string& data, GError** err) {
    WorkTally::Scope tally(WorkTally::SvgParse);
    return rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), err);
}
std::size_t g_parsedBytes = 0, g_parsedPeak = 0;
std::size_t g_parsedBudget = SvgDocument::kParsedBudget;

// Trees and rasters let go are freed on a thread of their own: a tree takes about a tenth of its
// parse to free, a raster of a screen's background about a millisecond, and a screen coming in lets
// go of dozens of them in one frame. Only the last holder frees either, so handing it over to that
// thread is safe. Never destroyed: documents may be let go while statics are torn down.
class Release {
public:
    static void later(std::function<void()> free) {
        static Release* release = new Release;
        release->push(std::move(free));
    }

private:
    Release() {
        std::thread([this] { run(); }).detach();
    }
    void push(std::function<void()> free) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(free));
        }
        wake_.notify_one();
    }
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::vector<std::function<void()>> batch;
            batch.swap(queue_);
            lock.unlock();
            for (auto& free : batch) free();
            batch.clear();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::function<void()>> queue_;
};

void releaseTree(RsvgHandle* tree) {
    Release::later([tree] { g_object_unref(tree); });
}
void releaseSurface(cairo_surface_t* surface) {
    Release::later([surface] { cairo_surface_destroy(surface); });
}
}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::fromData(const std::string& data, const std::string& label) {
    GError* err = nullptr;
    RsvgHandle* h = parse(data, &err);
    if (!h) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw std::runtime_error("cannot read SVG " + label + ": " + msg);
    }
    auto doc = std::shared_ptr<SvgDocument>(new SvgDocument());
    doc->path_ = label;
    doc->source_ = data;
    doc->viewBox_ = viewBoxOf(h);
    doc->keepParsed(h);
    return doc;
}

SvgDocument::ParsedUse& SvgDocument::parsedUse() {
    static ParsedUse use;  // least recently used first
    return use;
}

void SvgDocument::keepParsed(RsvgHandle* h) const {
    handle_ = h;
    parsedAt_ = parsedUse().insert(parsedUse().end(), this);
    g_parsedBytes += source_.size();
    // The document in use stays parsed even alone above the budget.
    while (g_parsedBytes > g_parsedBudget && parsedUse().front() != this) parsedUse().front()->unparse();
    g_parsedPeak = std::max(g_parsedPeak, g_parsedBytes);
}

void SvgDocument::unparse() const {
    if (!handle_) return;
    releaseTree(std::exchange(handle_, nullptr));
    parsedUse().erase(parsedAt_);
    g_parsedBytes -= source_.size();
}

RsvgHandle* SvgDocument::handle() const {
    if (handle_) {
        parsedUse().splice(parsedUse().end(), parsedUse(), parsedAt_);
        return handle_;
    }
    // The same text parsed again: it parsed when the document was made.
    RsvgHandle* h = parse(source_, nullptr);
    if (!h) throw std::runtime_error("cannot read SVG " + path_ + " again");
    keepParsed(h);
    return h;
}

void SvgDocument::setParsedBudget(std::size_t bytes) {
    g_parsedBudget = bytes;
    while (g_parsedBytes > g_parsedBudget && parsedUse().size() > 1) parsedUse().front()->unparse();
}
std::size_t SvgDocument::parsedBudget() { return g_parsedBudget; }
std::size_t SvgDocument::parsedBytes() { return g_parsedBytes; }
std::size_t SvgDocument::parsedPeakBytes() { return g_parsedPeak; }

std::shared_ptr<SvgDocument> SvgDocument::load(const std::string& path) {
    gchar* contents = nullptr;
    gsize len = 0;
    GError* err = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &len, &err)) {
        std::string msg = err ? err->message : "unreadable";
        if (err) g_error_free(err);
        throw std::runtime_error("cannot read SVG file " + path + ": " + msg);
    }
    // Copied so that the GLib buffer can be freed before parsing, which may throw.
    std::string data(contents, len);
    g_free(contents);
    return fromData(data, path);
}

SvgDocument::~SvgDocument() {
    while (!rasters_.empty()) drop(rasters_.begin());
    unparse();
}

bool SvgDocument::hasElement(const std::string& id) const {
    return id.empty() || rsvg_handle_has_sub(handle(), ref(id).c_str());
}

namespace {
// Ink bounds of an element through a parsed tree (any thread: reads that tree alone).
Rectangle measure(RsvgHandle* tree, const Rectangle& viewBox, const std::string& id) {
    RsvgRectangle vp{viewBox.x, viewBox.y, viewBox.width, viewBox.height}, ink, logical;
    Rectangle r;
    WorkTally::Scope tally(WorkTally::ArtMeasure);
    if (rsvg_handle_get_geometry_for_layer(tree, ref(id).c_str(), &vp, &ink, &logical, nullptr))
        r = {ink.x, ink.y, ink.width, ink.height};
    return r;
}

// Where a raster of art with these bounds under a linear map lies in device pixels; false when none
// is made (empty art, too large a side, larger than the budget).
bool areaOf(const Rectangle& b, const Matrix& linear, std::size_t budget, double& x0, double& y0, int& w, int& h) {
    if (b.isEmpty()) return false;
    // One device pixel of margin keeps anti-aliased edges.
    Rectangle d = linear.transformRect(b);
    x0 = std::floor(d.x) - 1;
    y0 = std::floor(d.y) - 1;
    w = static_cast<int>(std::ceil(d.right()) + 1 - x0);
    h = static_cast<int>(std::ceil(d.bottom()) + 1 - y0);
    if (w <= 0 || h <= 0 || w > kMaxRasterSide || h > kMaxRasterSide) return false;
    return std::size_t(w) * h * 4 <= budget;
}
}  // namespace

Rectangle SvgDocument::bounds(const std::string& id) const {
    if (id.empty()) return viewBox_;
    auto it = boundsCache_.find(id);
    if (it != boundsCache_.end()) return it->second;
    return boundsCache_[id] = measure(handle(), viewBox_, id);
}

namespace {
bool renderTurned(RsvgHandle* tree, cairo_t* cr, const char* layer, const RsvgRectangle& vp, const cairo_matrix_t& m) {
    // librsvg draws art with group opacity wrongly under a map that turns it (nothing at all past
    // about 45 degrees). The art is drawn upright at the map's scale and that picture is turned by
    // cairo, as the raster of a scale step is; a mirroring comes with the turn.
    double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    if (!(sx > 0) || !(sy > 0)) return false;
    double x0 = std::floor(vp.x * sx) - 1, y0 = std::floor(vp.y * sy) - 1;
    int w = static_cast<int>(std::ceil((vp.x + vp.width) * sx) + 1 - x0);
    int h = static_cast<int>(std::ceil((vp.y + vp.height) * sy) + 1 - y0);
    if (w <= 0 || h <= 0 || w > kMaxRasterSide || h > kMaxRasterSide) return false;
    cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(upright);
    cairo_matrix_t scale{sx, 0, 0, sy, -x0, -y0};
    cairo_set_matrix(c, &scale);
    rsvg_handle_render_layer(tree, c, layer, &vp, nullptr);
    cairo_destroy(c);
    cairo_surface_flush(upright);
    cairo_save(cr);
    cairo_scale(cr, 1 / sx, 1 / sy);
    cairo_set_source_surface(cr, upright, x0, y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cr, x0, y0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(upright);
    return true;
}
}  // namespace

void SvgDocument::render(cairo_t* cr, const std::string& id) const { render(handle(), cr, id); }

void SvgDocument::render(RsvgHandle* tree, const Rectangle& viewBox, cairo_t* cr, const std::string& id) {
    RsvgRectangle vp{viewBox.x, viewBox.y, viewBox.width, viewBox.height};
    std::string r = ref(id);
    const char* layer = r.empty() ? nullptr : r.c_str();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if ((m.xy != 0 || m.yx != 0) && renderTurned(tree, cr, layer, vp, m)) return;
    if (m.xx * m.yy - m.xy * m.yx >= 0) {
        rsvg_handle_render_layer(tree, cr, layer, &vp, nullptr);
        return;
    }
    // librsvg draws nothing of art with group opacity or clip paths under a mirroring map. The art
    // is drawn under the map mirrored once more about the middle of the clip, a whole-pixel line,
    // and the picture is mirrored back pixel for pixel.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const cairo_matrix_t flip{-1, 0, 0, 1, std::floor(x1) + std::ceil(x2), 0};
    cairo_push_group(cr);
    cairo_matrix_t unmirrored;
    cairo_matrix_multiply(&unmirrored, &m, &flip);
    cairo_set_matrix(cr, &unmirrored);
    rsvg_handle_render_layer(tree, cr, layer, &vp, nullptr);
    cairo_pattern_t* picture = cairo_pop_group(cr);
    cairo_pattern_set_matrix(picture, &flip);
    cairo_pattern_set_filter(picture, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, picture);
    cairo_paint(cr);
    cairo_pattern_destroy(picture);
    cairo_restore(cr);
}

SvgDocument::RasterUse& SvgDocument::rasterUse() {
    static RasterUse use;  // least recently used first
    return use;
}

void SvgDocument::drop(std::map<std::string, Raster>::iterator it) const {
    ++g_rasterDrops;
    g_rasterBytes -= it->second.bytes;
    if (it->second.surface) asked_[it->first] = 1;
    if (it->second.surface) releaseSurface(it->second.surface);
    rasterUse().erase(it->second.use);
    rasters_.erase(it);
}

void SvgDocument::makeRoom(std::size_t bytes) {
    RasterUse& use = rasterUse();
    // Stops at an empty list as well, so a request above the budget ends the loop instead of
    // spinning.
    while (g_rasterBytes + bytes > g_rasterBudget && !use.empty()) {
        // Document and key are copied out, since drop() erases the list node they come from.
        auto [doc, key] = use.front();
        doc->drop(doc->rasters_.find(key));
    }
}

const SvgDocument::Raster* SvgDocument::cached(const std::string& key) const {
    auto it = rasters_.find(key);
    if (it == rasters_.end()) return nullptr;
    RasterUse& use = rasterUse();
    // Splicing moves the node to the most recently used end without invalidating the iterator kept
    // in the raster.
    use.splice(use.end(), use, it->second.use);
    return &it->second;
}

bool SvgDocument::rasterArea(const std::string& id, const Matrix& linear, double& x0, double& y0, int& w,
                             int& h) const {
    return areaOf(bounds(id), linear, g_rasterBudget, x0, y0, w, h);
}

cairo_surface_t* SvgDocument::drawRaster(RsvgHandle* tree, const Rectangle& viewBox, const std::string& id,
                                         const Matrix& linear, double x0, double y0, int w, int h) {
    WorkTally::Scope tally(WorkTally::ArtRaster);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t m;
    cairo_matrix_init(&m, linear.a, linear.b, linear.c, linear.d, -x0, -y0);
    cairo_set_matrix(cr, &m);
    render(tree, viewBox, cr, id);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

const SvgDocument::Raster* SvgDocument::keep(const std::string& key, cairo_surface_t* s, const Matrix& linear,
                                             double x0, double y0, OpaqueCore core) const {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * h;
    makeRoom(bytes);
    // What the raster covers in user units (meaningful for the plain scales of raster()).
    Rectangle covers{x0 / linear.a, y0 / linear.d, w / linear.a, h / linear.d};
    g_rasterBytes += bytes;
    g_rasterPeak = std::max(g_rasterPeak, g_rasterBytes);
    RasterUse& use = rasterUse();
    auto at = use.insert(use.end(), {this, key});
    return &(rasters_[key] = {s, nullptr, covers, {x0, y0}, core, bytes, at});
}

const SvgDocument::Raster* SvgDocument::make(const std::string& key, const std::string& id,
                                             const Matrix& linear) const {
    double x0, y0;
    int w, h;
    if (!rasterArea(id, linear, x0, y0, w, h)) return nullptr;
    cairo_surface_t* s = drawRaster(handle(), id, linear, x0, y0, w, h);
    return keep(key, s, linear, x0, y0, findOpaqueCore(s));
}

namespace {
std::string maskKey(const std::string& id, double scale) {
    char step[32];
    auto end = std::to_chars(step, step + sizeof step, scale).ptr;
    return id + "#mask" + std::string(step, end);
}

// A mask this large costs more than a frame's share to draw (a room's whole picture: 10-15 ms).
constexpr double kMaskAheadPixels = 256 * 256;
// Groups shown in turn (a timeline's drawings) made ahead of the one shown, and how many to a job.
constexpr std::size_t kTurnAhead = 8, kTurnJob = 4;
}  // namespace

std::shared_ptr<const CoverageMask> SvgDocument::maskAhead(const std::string& id, double scale) const {
    artHelpers().handOver();
    std::string key = maskKey(id, scale);
    if (const Raster* r = cached(key)) return r->mask;
    if (makingAhead_.count(key)) return nullptr;
    Rectangle area = bounds(id);
    bool plain;
    bool copied = rasters_.count(exactKey(id, Matrix::scaling(scale, scale), plain)) && plain;
    double w = area.width * scale, h = area.height * scale;
    if (copied || w * h < kMaskAheadPixels || !(w < kMaxRasterSide && h < kMaxRasterSide)) return mask(id, scale);
    makingAhead_[key] = true;
    std::weak_ptr<const SvgDocument> weak = shared_from_this();
    artHelpers().submit([weak, source = source_, viewBox = viewBox_, id, scale, area, key]() -> std::function<void()> {
        std::shared_ptr<const CoverageMask> made;
        if (RsvgHandle* tree = parse(source, nullptr)) {
            made = CoverageMask::draw(area, scale, [&](cairo_t* cr) { render(tree, viewBox, cr, id); }, kMaxRasterSide);
            g_object_unref(tree);
            giveBackFreePages();  // the tree's pages, which this thread's heap would keep
        }
        return [weak, key, made] {
            if (auto doc = weak.lock()) {
                doc->makingAhead_.erase(key);
                doc->keepMask(key, made);
            }
        };
    });
    return nullptr;
}

std::shared_ptr<const CoverageMask> SvgDocument::mask(const std::string& id, double scale) const {
    std::string key = maskKey(id, scale);
    if (const Raster* r = cached(key)) return r->mask;
    // The raster drawn at this very scale, when there is one, holds the same pixels: they are copied.
    bool plain;
    auto drawn = rasters_.find(exactKey(id, Matrix::scaling(scale, scale), plain));
    cairo_surface_t* from = plain && drawn != rasters_.end() ? drawn->second.surface : nullptr;
    auto paint = [&](cairo_t* cr) {
        cairo_surface_t* to = cairo_get_target(cr);
        if (!from || cairo_image_surface_get_width(from) != cairo_image_surface_get_width(to) ||
            cairo_image_surface_get_height(from) != cairo_image_surface_get_height(to)) {
            render(cr, id);
            return;
        }
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    };
    Rectangle area = bounds(id);
    WorkTally::Scope tally(WorkTally::HitMask);
    auto mask = CoverageMask::draw(area, scale, paint, kMaxRasterSide);
    return keepMask(key, std::move(mask));
}

std::shared_ptr<const CoverageMask> SvgDocument::keepMask(const std::string& key,
                                                          std::shared_ptr<const CoverageMask> mask) const {
    if (!mask || mask->bytes() > g_rasterBudget || rasters_.count(key)) return mask;
    makeRoom(mask->bytes());
    g_rasterBytes += mask->bytes();
    g_rasterPeak = std::max(g_rasterPeak, g_rasterBytes);
    RasterUse& use = rasterUse();
    auto at = use.insert(use.end(), {this, key});
    rasters_[key] = {nullptr, mask, {}, {}, {}, mask->bytes(), at};
    return mask;
}

bool SvgDocument::askedBefore(const std::string& key) const {
    if (++asked_[key] < 2) {
        if (asked_.size() > 512) asked_.clear();
        return false;
    }
    asked_.erase(key);
    return true;
}

cairo_surface_t* SvgDocument::raster(const std::string& id, double scaleX, double scaleY, Rectangle& covers,
                                     bool onSecondAsk) const {
    Matrix scale = Matrix::scaling(quantize(scaleX), quantize(scaleY));
    bool plain;
    std::string key = exactKey(id, scale, plain);
    const Raster* r = cached(key);
    if (!r && (!onSecondAsk || askedBefore(key))) r = make(key, id, scale);
    if (!r) return nullptr;
    covers = r->covers;
    return r->surface;
}

namespace {
// Appends v as "%.*f" writes it; asked for every shape in every frame, where printf's formatting
// of doubles was a percent of a scrolling list's frame.
void appendFixed(std::string& to, double v, int precision) {
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
    if (error == std::errc{}) to.append(text, end);
}
}  // namespace

std::string SvgDocument::exactKey(const std::string& id, const Matrix& linear, bool& plain) {
    // A plain scale that raster() would make anyway is that very picture: one copy is kept.
    plain = linear.b == 0 && linear.c == 0 && linear.a > 0 && linear.d > 0 && quantize(linear.a) == linear.a &&
            quantize(linear.d) == linear.d;
    std::string key = id;
    key.reserve(id.size() + 64);
    if (plain) {
        key += '@';
        appendFixed(key, linear.a, 6);
        key += 'x';
        appendFixed(key, linear.d, 6);
        return key;
    }
    const char* separator = "=";
    for (double v : {linear.a, linear.b, linear.c, linear.d}) {
        key += separator;
        appendFixed(key, v, 5);
        separator = ",";
    }
    return key;
}

cairo_surface_t* SvgDocument::exactRaster(const std::string& id, const Matrix& linear, Point& offset,
                                          OpaqueCore* core) const {
    bool plain;
    std::string key = exactKey(id, linear, plain);
    const Raster* r = cached(key);
    if (!r && plain) r = make(key, id, Matrix::scaling(linear.a, linear.d));
    if (!r) {
        if (!askedBefore(key)) return nullptr;
        r = make(key, id, {linear.a, linear.b, linear.c, linear.d, 0, 0});
    }
    if (!r) return nullptr;
    offset = r->offset;
    if (core) *core = r->core;
    return r->surface;
}

bool SvgDocument::exactCore(const std::string& id, const Matrix& linear, Point& offset, OpaqueCore& core) const {
    bool plain;
    auto it = rasters_.find(exactKey(id, linear, plain));
    if (it == rasters_.end()) return false;
    offset = it->second.offset;
    core = it->second.core;
    return true;
}

VectorShape::VectorShape(std::shared_ptr<SvgDocument> doc, std::string elementId)
    : doc_(std::move(doc)), id_(std::move(elementId)) {}

Rectangle VectorShape::contentBounds() const {
    if (!bounds_) bounds_ = doc_->bounds(id_);
    return *bounds_;
}

void VectorShape::setRasterCache(bool on) { g_rasterCache = on; }

void VectorShape::setRasterBudget(std::size_t bytes) {
    // A lowered budget takes effect at once, dropping rasters until the rest fit.
    g_rasterBudget = bytes;
    SvgDocument::makeRoom(0);
}
std::size_t VectorShape::rasterBudget() { return g_rasterBudget; }
std::size_t VectorShape::rasterBytes() { return g_rasterBytes; }
std::size_t VectorShape::rasterPeakBytes() { return g_rasterPeak; }

namespace {
// A count rather than a flag, so that nested ExactPlacement objects work: exact rasters return
// when the last one ends.
int g_exactPlacement = 0;
}  // namespace

VectorShape::ExactPlacement::ExactPlacement() { ++g_exactPlacement; }
VectorShape::ExactPlacement::~ExactPlacement() { --g_exactPlacement; }

namespace {
// The exact raster for the current cairo matrix, placed on whole device pixels.
cairo_surface_t* exactFor(const SvgDocument& doc, const std::string& id, cairo_t* cr, double& x, double& y,
                          OpaqueCore& core) {
    if (g_exactPlacement > 0) return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double det = std::fabs(m.xx * m.yy - m.xy * m.yx);
    if (!(det >= 1.0 / 1024)) return nullptr;
    Point offset;
    cairo_surface_t* s = doc.exactRaster(id, {m.xx, m.yx, m.xy, m.yy, 0, 0}, offset, &core);
    if (!s) return nullptr;
    x = std::round(m.x0 + offset.x);
    y = std::round(m.y0 + offset.y);
    return s;
}

}  // namespace

void VectorShape::prepareRasters(const std::vector<std::pair<const VectorShape*, Matrix>>& shapes) {
    if (!g_rasterCache || g_exactPlacement > 0) return;
    struct Job {
        std::string id, key;
        Matrix linear;
        double x0, y0;
        int w, h;
        cairo_surface_t* surface = nullptr;
        OpaqueCore core;
    };
    struct Unref {
        void operator()(RsvgHandle* h) const { g_object_unref(h); }
    };
    struct Document {
        const SvgDocument* doc;
        // A reference of its own: taking the next document's tree may let this one's go.
        std::unique_ptr<RsvgHandle, Unref> tree;
        std::vector<Job> jobs;
    };
    std::vector<Document> docs;
    for (auto& [shape, m] : shapes) {
        bool plain;
        std::string key = SvgDocument::exactKey(shape->id_, m, plain);
        const SvgDocument* doc = shape->doc_.get();
        if (!plain || doc->rasters_.count(key)) continue;
        auto d = std::find_if(docs.begin(), docs.end(), [&](const Document& e) { return e.doc == doc; });
        if (d != docs.end() && std::any_of(d->jobs.begin(), d->jobs.end(), [&](const Job& j) { return j.key == key; }))
            continue;
        Job job{shape->id_, key, Matrix::scaling(m.a, m.d), 0, 0, 0, 0, nullptr, {}};
        if (!doc->rasterArea(job.id, job.linear, job.x0, job.y0, job.w, job.h)) continue;
        if (d == docs.end())
            d = docs.insert(docs.end(), {doc, std::unique_ptr<RsvgHandle, Unref>(RSVG_HANDLE(g_object_ref(doc->handle()))), {}});
        d->jobs.push_back(std::move(job));
    }
    // The parsed-tree list, the caches and the shared budget are touched on this thread only.
    auto drawDocument = [](Document& d) {
        for (Job& j : d.jobs) {
            j.surface = d.doc->drawRaster(d.tree.get(), j.id, j.linear, j.x0, j.y0, j.w, j.h);
            j.core = findOpaqueCore(j.surface);
        }
    };
    std::atomic<std::size_t> next{0};
    auto drawAll = [&] {
        for (std::size_t i; (i = next++) < docs.size();) drawDocument(docs[i]);
    };
    std::vector<std::thread> helpers;
    std::size_t threads = std::min<std::size_t>(docs.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(drawAll);
    drawAll();
    for (auto& t : helpers) t.join();
    for (Document& d : docs)
        for (Job& j : d.jobs) d.doc->keep(j.key, j.surface, j.linear, j.x0, j.y0, std::move(j.core));
}

bool SvgDocument::listedAhead(const std::string& id, const Matrix& linear, std::uint64_t call) const {
    Listed& l = listed_[id];
    if (l.call != call) {
        if (l.call + 1 == call) l.before.swap(l.now);
        else l.before.clear();
        l.now.clear();
        l.call = call;
    }
    l.now.push_back(linear);
    return l.before.empty() || std::find(l.before.begin(), l.before.end(), linear) != l.before.end();
}

bool VectorShape::makeRastersAhead(const std::vector<std::pair<const VectorShape*, Matrix>>& shapes,
                                   std::size_t minPixels) {
    artHelpers().handOver();
    if (!g_rasterCache || g_exactPlacement > 0) return false;
    struct Job {
        std::string id, key;
        Matrix linear;
        bool measured;  // x0, y0, w and h are known; else the helper measures the group itself
        double x0 = 0, y0 = 0;
        int w = 0, h = 0;
        std::string maskKey;  // the element's mask at one pixel a unit, when it is made too
        Rectangle area;
    };
    using Jobs = std::vector<std::pair<const SvgDocument*, std::vector<Job>>>;
    auto listed = [](const Jobs& in, const SvgDocument* doc, const std::string& key) {
        for (auto& [d, jobs] : in)
            if (d == doc && std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; })) return true;
        return false;
    };
    auto add = [](Jobs& in, const SvgDocument* doc, Job job) {
        auto d = std::find_if(in.begin(), in.end(), [&](const auto& e) { return e.first == doc; });
        if (d == in.end()) d = in.insert(in.end(), {doc, {}});
        d->second.push_back(std::move(job));
    };
    Jobs docs, turns;
    std::uint64_t call = ++g_aheadCalls;
    bool making = false;
    std::size_t pixels = 0;
    for (auto& [shape, m] : shapes) {
        // A map that is no plain scale step (an odd scale, a turn, a mirror) is made while it holds:
        // art that comes in under it, or was under it last time too. One that changes from call to
        // call (a running scale) is drawn as vectors, as the draw does.
        Matrix linear{m.a, m.b, m.c, m.d, 0, 0};
        bool same = shape->aheadMap_ && *shape->aheadMap_ == linear;
        shape->aheadMap_ = linear;
        // Held by the group, whichever shape shows it: a timeline's drawings of one growing halo
        // are new shapes, each under the next map.
        bool held = shape->doc_->listedAhead(shape->id_, linear, call);
        // Art found rastered under the same map, with no raster let go since, is rastered still.
        if (same && shape->rasteredAsOf_ == g_rasterDrops) continue;
        shape->rasteredAsOf_ = kNotRastered;
        bool plain;
        std::string key = SvgDocument::exactKey(shape->id_, m, plain);
        const SvgDocument* doc = shape->doc_.get();
        if (!plain && !held) continue;
        if (shape->turn_) {
            // The groups that come after it in turn, under its map, as many as a quarter of the
            // budget holds if they are its size.
            double x0, y0;
            int w, h;
            std::size_t count = doc->rasterArea(shape->id_, linear, x0, y0, w, h)
                                    ? std::min(kTurnAhead, g_rasterBudget / 4 / (std::size_t(w) * h * 4))
                                    : 0;
            const auto& turn = *shape->turn_;
            auto at = std::find(turn.begin(), turn.end(), shape->id_);
            for (std::size_t k = 1; at != turn.end() && k <= count && k < turn.size(); ++k) {
                const std::string& next = turn[(std::size_t(at - turn.begin()) + k) % turn.size()];
                bool p;
                std::string nextKey = SvgDocument::exactKey(next, m, p);
                if (doc->rasters_.count(nextKey) || doc->makingAhead_.count(nextKey) || listed(turns, doc, nextKey)) continue;
                add(turns, doc, {next, nextKey, linear, false, 0, 0, 0, 0, {}, {}});
            }
        }
        if (doc->rasters_.count(key)) {
            shape->rasteredAsOf_ = g_rasterDrops;
            continue;
        }
        if (doc->makingAhead_.count(key)) {
            making = true;
            continue;
        }
        if (listed(docs, doc, key)) continue;
        Job job{shape->id_, key, linear, true, 0, 0, 0, 0, {}, {}};
        if (!doc->rasterArea(job.id, job.linear, job.x0, job.y0, job.w, job.h)) continue;
        job.area = doc->bounds(job.id);
        std::string mk = maskKey(job.id, 1);
        if (job.area.width * job.area.height >= kMaskAheadPixels && job.area.width < kMaxRasterSide &&
            job.area.height < kMaxRasterSide && !doc->rasters_.count(mk) && !doc->makingAhead_.count(mk))
            job.maskKey = mk;
        pixels += std::size_t(job.w) * job.h;
        add(docs, doc, std::move(job));
    }
    auto submit = [](const SvgDocument* doc, std::vector<Job> jobs) {
        for (const Job& j : jobs) {
            doc->makingAhead_[j.key] = true;
            if (!j.maskKey.empty()) doc->makingAhead_[j.maskKey] = true;
        }
        std::weak_ptr<const SvgDocument> weak = doc->shared_from_this();
        artHelpers().submit([weak, source = doc->source_, viewBox = doc->viewBox_, budget = g_rasterBudget,
                             jobs = std::move(jobs)]() mutable {
            // Freed with the hand-over unless it gave them to the cache.
            struct Made {
                cairo_surface_t* surface = nullptr;
                OpaqueCore core;
                std::shared_ptr<const CoverageMask> mask;
                Made() = default;
                Made(const Made&) = delete;
                ~Made() {
                    if (surface) cairo_surface_destroy(surface);
                }
            };
            auto made = std::make_shared<std::vector<Made>>(jobs.size());
            RsvgHandle* tree = parse(source, nullptr);
            for (std::size_t i = 0; tree && i < jobs.size(); ++i) {
                Job& j = jobs[i];
                Made& m = (*made)[i];
                if (!j.measured && !areaOf(measure(tree, viewBox, j.id), j.linear, budget, j.x0, j.y0, j.w, j.h)) continue;
                m.surface = SvgDocument::drawRaster(tree, viewBox, j.id, j.linear, j.x0, j.y0, j.w, j.h);
                m.core = findOpaqueCore(m.surface);
                if (!j.maskKey.empty())
                    m.mask = CoverageMask::draw(
                        j.area, 1, [&](cairo_t* cr) { SvgDocument::render(tree, viewBox, cr, j.id); }, kMaxRasterSide);
            }
            if (tree) g_object_unref(tree);
            giveBackFreePages();
            return std::function<void()>([weak, jobs = std::move(jobs), made] {
                auto doc = weak.lock();
                if (!doc) return;
                for (std::size_t i = 0; i < jobs.size(); ++i) {
                    const Job& j = jobs[i];
                    Made& m = (*made)[i];
                    doc->makingAhead_.erase(j.key);
                    if (!j.maskKey.empty()) {
                        doc->makingAhead_.erase(j.maskKey);
                        doc->keepMask(j.maskKey, m.mask);
                    }
                    if (!m.surface || doc->rasters_.count(j.key)) continue;
                    doc->keep(j.key, m.surface, j.linear, j.x0, j.y0, std::move(m.core));
                    m.surface = nullptr;
                }
            });
        });
    };
    // A little art (an item from a bar) is made by the draw itself, at once.
    bool ahead = making || pixels >= minPixels;
    if (ahead)
        for (auto& [doc, jobs] : docs) submit(doc, std::move(jobs));
    // The groups coming in turn follow, a few to a helper's job (each parses its document anew).
    for (auto& [doc, jobs] : turns)
        for (std::size_t from = 0; from < jobs.size(); from += kTurnJob)
            submit(doc, {std::make_move_iterator(jobs.begin() + long(from)),
                         std::make_move_iterator(jobs.begin() + long(std::min(jobs.size(), from + kTurnJob)))});
    return ahead;
}

void VectorShape::awaitArtAhead() { artHelpers().handOver(true); }

void SvgDocument::handOverAhead() { artHelpers().handOver(); }

namespace {
// A tree parsed on a helper thread and the elements measured through it, until the game thread
// takes them (freed with the hand-over otherwise).
struct Parsed {
    std::string source;
    RsvgHandle* tree = nullptr;
    Rectangle viewBox;
    std::vector<std::pair<std::string, Rectangle>> measured;
    Parsed() = default;
    Parsed(const Parsed&) = delete;
    ~Parsed() {
        if (tree) releaseTree(tree);
    }
    // On the helper thread. Its heap's free pages are not given back here: the tree is kept, the
    // parse leaves little, and giving them back walks every heap, the game thread's among them,
    // each held while it is walked.
    void parseAndMeasure(const std::vector<std::string>& ids) {
        tree = parse(source, nullptr);
        if (tree) {
            viewBox = viewBoxOf(tree);
            for (const std::string& id : ids) measured.emplace_back(id, measure(tree, viewBox, id));
        }
    }
};
}  // namespace

void SvgDocument::loadAhead(const std::string& path, std::function<void(std::shared_ptr<SvgDocument>)> done,
                            std::vector<std::string> ids) {
    artHelpers().submit([path, done = std::move(done), ids = std::move(ids)]() -> std::function<void()> {
        auto parsed = std::make_shared<Parsed>();
        gchar* contents = nullptr;
        gsize len = 0;
        if (g_file_get_contents(path.c_str(), &contents, &len, nullptr)) {
            parsed->source.assign(contents, len);
            g_free(contents);
            parsed->parseAndMeasure(ids);
        }
        return [path, done, parsed] {
            if (!parsed->tree) return done(nullptr);
            auto doc = std::shared_ptr<SvgDocument>(new SvgDocument());
            doc->path_ = path;
            doc->source_ = std::move(parsed->source);
            doc->viewBox_ = parsed->viewBox;
            doc->boundsCache_.insert(parsed->measured.begin(), parsed->measured.end());
            doc->keepParsed(std::exchange(parsed->tree, nullptr));
            done(doc);
        };
    });
}

void SvgDocument::prepareAhead(const std::vector<std::string>& ids) const {
    if (preparingAhead_) return;
    std::vector<std::string> unmeasured;
    for (const std::string& id : ids)
        if (!id.empty() && !boundsCache_.count(id) && std::find(unmeasured.begin(), unmeasured.end(), id) == unmeasured.end())
            unmeasured.push_back(id);
    if (handle_ && unmeasured.empty()) {
        (void)handle();  // about to be used: last to be let go
        return;
    }
    preparingAhead_ = true;
    std::weak_ptr<const SvgDocument> weak = shared_from_this();
    artHelpers().submit([weak, source = source_, unmeasured = std::move(unmeasured)]() -> std::function<void()> {
        auto parsed = std::make_shared<Parsed>();
        parsed->source = std::move(source);
        parsed->parseAndMeasure(unmeasured);
        return [weak, parsed] {
            auto doc = weak.lock();
            if (!doc) return;
            doc->preparingAhead_ = false;
            // Measured meanwhile on this thread, or parsed again: what is here already stays.
            doc->boundsCache_.insert(parsed->measured.begin(), parsed->measured.end());
            if (parsed->tree && !doc->handle_) doc->keepParsed(std::exchange(parsed->tree, nullptr));
            else if (parsed->tree) releaseTree(std::exchange(parsed->tree, nullptr));
        };
    });
}

bool VectorShape::waitForArtAhead(int maxMs) { return artHelpers().waitFor(maxMs); }

bool VectorShape::drawContentWithAlpha(cairo_t* cr, double alpha) const {
    double x, y;
    OpaqueCore core;
    cairo_surface_t* s = g_rasterCache ? exactFor(*doc_, id_, cr, x, y, core) : nullptr;
    if (!s) return false;
    paintPicture(cr, s, x, y, core, alpha);
    return true;
}

bool VectorShape::drawContentWithin(cairo_t* cr, const std::vector<Rectangle>& devicePixels) const {
    double x, y;
    OpaqueCore core;
    cairo_surface_t* s = g_rasterCache ? exactFor(*doc_, id_, cr, x, y, core) : nullptr;
    if (!s) return false;
    paintPictureWithin(cr, s, int(x), int(y), core, devicePixels);
    return true;
}

OpaqueCore VectorShape::opaqueArea(const Matrix& m) const {
    OpaqueCore core{};
    if (!g_rasterCache || g_exactPlacement > 0 || !(std::fabs(m.a * m.d - m.b * m.c) >= 1.0 / 1024)) return {};
    Point offset;
    if (!doc_->exactCore(id_, {m.a, m.b, m.c, m.d, 0, 0}, offset, core)) return {};
    double x = std::round(m.tx + offset.x), y = std::round(m.ty + offset.y);
    for (Rectangle& r : core)
        r = r.width > 4 && r.height > 4 ? Rectangle{r.x + 2, r.y + 2, r.width - 4, r.height - 4} : Rectangle{};
    return placeCore(core, x, y);
}

void VectorShape::drawContent(cairo_t* cr) const {
    if (g_rasterCache) {
        // A raster under the exact device map, put down on whole device pixels, is a plain copy.
        double x, y;
        OpaqueCore core;
        if (cairo_surface_t* s = exactFor(*doc_, id_, cr, x, y, core)) {
            paintPicture(cr, s, x, y, core, 1);
            return;
        }
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
        Rectangle covers;
        // Art whose scale changes from frame to frame is drawn as vectors: a raster at each step
        // of a running scale would be drawn once and only push out art that is drawn again.
        if (cairo_surface_t* s = doc_->raster(id_, sx, sy, covers, g_exactPlacement == 0)) {
            int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            cairo_save(cr);
            cairo_translate(cr, covers.x, covers.y);
            cairo_scale(cr, covers.width / w, covers.height / h);
            cairo_set_source_surface(cr, s, 0, 0);
            // The raster is within a 64th of the device scale: bilinear is enough, and cairo's "good"
            // filter would resample the whole raster on every draw.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_fill(cr);
            cairo_restore(cr);
            return;
        }
    }
    cairo_save(cr);
    doc_->render(cr, id_);
    cairo_restore(cr);
}

bool VectorShape::hitContent(double lx, double ly) const {
    if (!contentBounds().contains(lx, ly)) return false;
    if (auto m = g_rasterCache ? doc_->maskAhead(id_, 1) : nullptr) {
        // The unit square around the point meets these pixels; when it is one pixel exactly, that
        // pixel is the square as drawing it would give.
        int x0 = int(std::floor(lx - 0.5 - m->originX())), x1 = int(std::ceil(lx + 0.5 - m->originX()));
        int y0 = int(std::floor(ly - 0.5 - m->originY())), y1 = int(std::ceil(ly + 0.5 - m->originY()));
        if (!m->any(x0, y0, x1, y1)) return false;
        if (x1 - x0 == 1 && y1 - y0 == 1) return true;
        // The pixel under the point holds at least a quarter of the square.
        if (m->full(int(std::floor(lx - m->originX())), int(std::floor(ly - m->originY())))) return true;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, -lx + 0.5, -ly + 0.5);
    doc_->render(cr, id_);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    unsigned char alpha = cairo_image_surface_get_data(s)[3];
    cairo_surface_destroy(s);
    return alpha > 0;
}

}  // namespace platform
