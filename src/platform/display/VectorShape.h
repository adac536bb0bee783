#pragma once
#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/OpaqueCore.h"
#include "platform/media/CoverageMask.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A parsed SVG document. One user unit is one local unit; the document's origin is the symbol's.
//
// A parsed tree takes some twenty times the memory of its text, and art whose rasters are made needs
// it no more: the trees of the documents used last are kept while their texts fit a budget, the
// least recently used let go first and parsed again from their text when next needed.
class SvgDocument : public std::enable_shared_from_this<SvgDocument> {
public:
    // About the art of two screens: the one shown and the one coming in.
    static constexpr std::size_t kParsedBudget = std::size_t(256) << 10;
    static void setParsedBudget(std::size_t sourceBytes);
    static std::size_t parsedBudget();
    // Text bytes of the documents kept parsed (above the budget only by the one in use).
    static std::size_t parsedBytes();
    static std::size_t parsedPeakBytes();

    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    static std::shared_ptr<SvgDocument> load(const std::string& path);
    static std::shared_ptr<SvgDocument> fromData(const std::string& data, const std::string& label);
    // Reads and parses the file on a helper thread, and measures there the elements `ids` (bounds());
    // `done` is given the document on this thread at a later handOverAhead() (nullptr when it cannot
    // be read or parsed: load() names why).
    static void loadAhead(const std::string& path, std::function<void(std::shared_ptr<SvgDocument>)> done,
                          std::vector<std::string> ids = {});
    // Makes ready on a helper thread what drawing the elements `ids` first asks of the game thread:
    // the tree, parsed again from the text when it was let go, and the elements' bounds. Handed over
    // at a later handOverAhead(); until then (or when the document goes first) nothing changes, and
    // what is asked meanwhile is made at once as before.
    void prepareAhead(const std::vector<std::string>& ids) const;
    // Hands over to the game thread the documents, rasters and masks made on helper threads so far.
    static void handOverAhead();
    ~SvgDocument();

    const std::string& path() const { return path_; }
    // Size of the SVG text it was parsed from.
    std::size_t sourceBytes() const { return source_.size(); }
    bool hasElement(const std::string& id) const;
    // Ink bounds of the document ("" id) or of one element, in user units.
    Rectangle bounds(const std::string& id) const;
    void render(cairo_t* cr, const std::string& id) const;
    // Raster of an element at a device scale, made once and kept in a bounded cache.
    // Returns the surface and the user-space rectangle it covers. With `onSecondAsk` it is made only
    // once that scale has been asked for twice, as exact rasters are.
    cairo_surface_t* raster(const std::string& id, double scaleX, double scaleY, Rectangle& covers,
                            bool onSecondAsk = false) const;
    // Raster under exactly this linear map (scale, mirror, rotation) to device pixels, for drawing
    // pixel for pixel: `offset` receives where its first pixel lies from the element's origin. Made
    // only once a map has been asked for twice, so that one that changes every frame (a running
    // scale or rotation) does not fill the cache; one that was dropped for room is made again at
    // the next ask, so that art drawn again in part matches what it drew before. `core`, when given,
    // receives its opaque core.
    cairo_surface_t* exactRaster(const std::string& id, const Matrix& linear, Point& offset,
                                 OpaqueCore* core = nullptr) const;
    // That raster's opaque core when it is made already (it is not made for asking), else nothing.
    bool exactCore(const std::string& id, const Matrix& linear, Point& offset, OpaqueCore& core) const;
    // Where an element paints at `scale` pixels per user unit, drawn once as vectors and kept in the
    // raster cache (under its budget, least recently used out first); nullptr for an element too
    // large for a mask.
    std::shared_ptr<const CoverageMask> mask(const std::string& id, double scale) const;
    // The same mask when it is at hand; a large one that is not is drawn on a helper thread, and
    // the answer meanwhile is nullptr (the caller asks the vectors), as for one too large.
    std::shared_ptr<const CoverageMask> maskAhead(const std::string& id, double scale) const;

private:
    friend class VectorShape;  // the shared raster budget
    SvgDocument() = default;
    using ParsedUse = std::list<const SvgDocument*>;
    static ParsedUse& parsedUse();
    // The parsed tree, parsed again if it was let go; it becomes the most recently used.
    RsvgHandle* handle() const;
    void keepParsed(RsvgHandle* h) const;
    void unparse() const;
    // Draws an element through a parsed tree; reads nothing of the document but its view box, so
    // documents whose trees are held apart can be drawn on threads of their own.
    void render(RsvgHandle* tree, cairo_t* cr, const std::string& id) const { render(tree, viewBox_, cr, id); }
    static void render(RsvgHandle* tree, const Rectangle& viewBox, cairo_t* cr, const std::string& id);
    mutable RsvgHandle* handle_ = nullptr;
    mutable ParsedUse::iterator parsedAt_;  // its place in parsedUse() while parsed
    std::string source_;
    std::string path_;
    Rectangle viewBox_;
    mutable std::map<std::string, Rectangle> boundsCache_;
    using RasterUse = std::list<std::pair<const SvgDocument*, std::string>>;
    struct Raster {
        cairo_surface_t* surface;  // nullptr for a mask
        std::shared_ptr<const CoverageMask> mask;
        Rectangle covers;
        Point offset;
        OpaqueCore core;
        std::size_t bytes;
        RasterUse::iterator use;  // its place in the use order shared by every document
    };
    static RasterUse& rasterUse();
    // Drops the least recently used rasters of all documents until `bytes` more fit the budget.
    static void makeRoom(std::size_t bytes);
    void drop(std::map<std::string, Raster>::iterator it) const;
    mutable std::map<std::string, Raster> rasters_;
    // Rasters asked for once, not made yet (or dropped for room).
    mutable std::map<std::string, int> asked_;
    bool askedBefore(const std::string& key) const;
    const Raster* cached(const std::string& key) const;
    const Raster* make(const std::string& key, const std::string& id, const Matrix& linear) const;
    // Where a raster of an element under a linear map lies in device pixels; false when none is
    // made (empty art, too large a side, larger than the budget).
    bool rasterArea(const std::string& id, const Matrix& linear, double& x0, double& y0, int& w, int& h) const;
    cairo_surface_t* drawRaster(RsvgHandle* tree, const std::string& id, const Matrix& linear, double x0, double y0,
                                int w, int h) const {
        return drawRaster(tree, viewBox_, id, linear, x0, y0, w, h);
    }
    static cairo_surface_t* drawRaster(RsvgHandle* tree, const Rectangle& viewBox, const std::string& id,
                                       const Matrix& linear, double x0, double y0, int w, int h);
    mutable bool preparingAhead_ = false;
    // Keys of rasters and masks being made on helper threads.
    mutable std::map<std::string, bool> makingAhead_;
    // The maps each group was listed under in makeRastersAhead's call `call` and in the call
    // before; returns whether this one holds: it was among those before, or the group is new.
    bool listedAhead(const std::string& id, const Matrix& linear, std::uint64_t call) const;
    struct Listed {
        std::uint64_t call = 0;
        std::vector<Matrix> now, before;
    };
    mutable std::map<std::string, Listed> listed_;
    // A mask drawn, kept under the raster budget.
    std::shared_ptr<const CoverageMask> keepMask(const std::string& key, std::shared_ptr<const CoverageMask> mask) const;
    const Raster* keep(const std::string& key, cairo_surface_t* s, const Matrix& linear, double x0, double y0,
                       OpaqueCore core) const;
    // The cache key of the exact raster under a linear map, and whether it is a plain scale's raster.
    static std::string exactKey(const std::string& id, const Matrix& linear, bool& plain);
};

// Display object drawing one SVG document or one of its groups.
class VectorShape : public DisplayObject {
public:
    VectorShape(std::shared_ptr<SvgDocument> doc, std::string elementId = "");
    // Measured when first asked: measuring costs about as much as drawing.
    Rectangle contentBounds() const override;
    // Answered from the element's mask at one pixel per unit wherever the mask decides it (the
    // whole unit square around the point is empty, or the pixel under it is covered fully), else
    // by drawing that square: a unit square is the point's reach, as on a device one unit wide.
    bool hitContent(double lx, double ly) const override;
    std::shared_ptr<const CoverageMask> coverage(double scale) const override { return doc_->mask(id_, scale); }
    void drawContent(cairo_t* cr) const override;
    bool drawContentWithAlpha(cairo_t* cr, double alpha) const override;
    bool drawContentWithin(cairo_t* cr, const std::vector<Rectangle>& devicePixels) const override;
    // Known only once the art has a raster under the map's scale; kept two pixels inside it, where a
    // drawing from another raster or as vectors (should the raster be dropped meanwhile) is opaque too.
    OpaqueCore opaqueArea(const Matrix& m) const override;
    // Document and group are fixed at construction.
    std::uint64_t contentRevision() const override { return 0; }
    const SvgDocument& document() const { return *doc_; }
    const std::string& elementId() const { return id_; }
    // The groups of its document that a timeline shows one after another (the drawings of an
    // animation), this one among them: rastering it ahead makes the next ones ahead too, under
    // the same map, so that a playing animation does not wait for each drawing in turn.
    void setArtInTurn(std::shared_ptr<const std::vector<std::string>> groups) { turn_ = std::move(groups); }
    // Draw from a raster cache at the device scale and hit-test from masks (default), or always
    // draw and hit-test as vectors.
    static void setRasterCache(bool on);
    // The rasters of every document share one budget (bytes), least recently used out first; a
    // raster larger than the budget is not made (its art is drawn as vectors). Hosts size it to
    // their window.
    static void setRasterBudget(std::size_t bytes);
    // About five stage-sized pictures at the design size: one screen's background and its items,
    // an overlay and a screen sliding in over it. Art at a scale that changes from frame to frame
    // is not kept, and a screen redraws only what changes, so what is drawn again fits in it.
    static constexpr std::size_t kDesignRasterBudget = std::size_t(20) << 20;
    // Art is rastered at the window's scale: five window-sized pictures, as at the design size.
    static std::size_t rasterBudgetForWindow(int width, int height) {
        return std::max(kDesignRasterBudget, std::size_t(5) * std::size_t(width) * std::size_t(height) * 4);
    }
    // Makes the rasters that the next draw of these shapes under these device maps takes first,
    // each document's on a thread of its own: a frame that brings several large pieces of art at
    // once (the first) waits for the largest of them instead of for all in turn. Only plain scales
    // are made, the maps whose raster the first draw makes at once.
    static void prepareRasters(const std::vector<std::pair<const VectorShape*, Matrix>>& shapes);
    // Starts on helper threads the rasters that the next draws of these shapes under these device
    // maps take, when together they cover at least `minPixels` (each document parsed there anew
    // from its text, so the game thread's trees are never shared), with the masks of large art
    // that a press will ask for; and hands over to the caches what the helpers made meanwhile.
    // Exact rasters of maps that are no plain scale step are made for a shape whose map holds from
    // one call to the next (or that is new), not under a running scale. The groups that follow a
    // shape in turn (setArtInTurn) are started whatever the pixels. Returns whether any raster of
    // these shapes is still being made (and the frame should wait for it).
    static bool makeRastersAhead(const std::vector<std::pair<const VectorShape*, Matrix>>& shapes,
                                 std::size_t minPixels);
    // Waits for the rasters and masks being made on helper threads and hands them over.
    static void awaitArtAhead();
    // Waits at most maxMs for them (they are handed over at the next draw or question); returns
    // whether any is still being made. A host on a virtual clock gives them a frame's time, as it
    // does a network answer.
    static bool waitForArtAhead(int maxMs);
    static std::size_t rasterBudget();
    static std::size_t rasterBytes();
    static std::size_t rasterPeakBytes();
    // While one lives, art is drawn where its matrix puts it, to the fraction of a device pixel,
    // instead of from a raster put down on whole device pixels: what a pixel overlap test on coarse
    // grids needs, where half a pixel is half a cell.
    class ExactPlacement {
    public:
        ExactPlacement();
        ~ExactPlacement();
        ExactPlacement(const ExactPlacement&) = delete;
        ExactPlacement& operator=(const ExactPlacement&) = delete;
    };

private:
    std::shared_ptr<SvgDocument> doc_;
    std::string id_;
    mutable std::optional<Rectangle> bounds_;
    // The linear map makeRastersAhead last saw it under, and how many rasters had been let go when
    // it found its raster under that map made (it is then not looked up again).
    mutable std::optional<Matrix> aheadMap_;
    static constexpr std::uint64_t kNotRastered = ~std::uint64_t(0);
    mutable std::uint64_t rasteredAsOf_ = kNotRastered;
    std::shared_ptr<const std::vector<std::string>> turn_;
};

}  // namespace platform
