#pragma once
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/display/MovieClip.h"
#include "platform/media/BitmapData.h"

namespace platform {

class SvgDocument;

// A missing or broken asset: the message names the file and the symbol.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The editor-drawn library: symbols by class name (read from assets/library/*.json), their SVG art,
// bitmaps and sounds. Code attaches behaviour to a symbol by binding a class to its name.
class Library {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;

    // The library of the current application context.
    static Library& current();

    // Reads and checks every manifest under <assetsDir>/library, and that the files in `required`
    // (paths below assetsDir) are there too. Throws LibraryError; missing files are named together.
    void load(const std::string& assetsDir, const std::vector<std::string>& required = {});
    // Adds one manifest given as JSON (tests); `label` names it in messages.
    void addManifest(const Json& manifest, const std::string& label);
    // Checks every reference of the manifests read so far (files, SVG ids, symbols), and the files in
    // `required`. Throws LibraryError.
    void validate(const std::vector<std::string>& required = {}) const;
    const std::string& assetsDir() const { return assetsDir_; }

    bool hasSymbol(const std::string& className) const { return symbols_.count(className) != 0; }
    // A new instance of a library symbol, its frame 1 built and its frame-1 scripts run.
    DisplayObjectPtr create(const std::string& className) const;
    template <class T>
    std::shared_ptr<T> createAs(const std::string& className) const {
        return std::dynamic_pointer_cast<T>(create(className));
    }
    std::vector<std::string> symbolNames() const;
    // Instance names of a symbol's timeline children.
    std::vector<std::string> childNames(const std::string& className) const;
    const Timeline* timeline(const std::string& className) const;

    bool hasBitmap(const std::string& name) const { return bitmapFiles_.count(name) != 0; }
    BitmapDataPtr bitmap(const std::string& name) const;
    // Reads and decodes the library pictures `names` on the art helpers; `ready` is given each on
    // this thread once it is at hand (at once for one in use), for a caller that holds it until it
    // is shown, as bitmap() would give it then. One that cannot be read comes to nothing (bitmap()
    // names why); bitmap() asked first decodes at once, as without it.
    void prepareBitmaps(const std::vector<std::string>& names,
                        std::function<void(const std::string&, BitmapDataPtr)> ready) const;
    bool hasSound(const std::string& name) const { return soundFiles_.count(name) != 0; }
    // Absolute path of a library sound, "" when unknown.
    std::string soundPath(const std::string& name) const;
    std::shared_ptr<SvgDocument> svg(const std::string& relativePath) const;
    // The same document read and parsed on a helper thread (SvgDocument::loadAhead), kept as svg()
    // keeps it; `done` runs on this thread, at once when it is in use already. nullptr when it cannot
    // be read: svg() names why.
    // The elements `ids` are measured there too.
    void svgAhead(const std::string& relativePath, std::function<void(std::shared_ptr<SvgDocument>)> done,
                  std::vector<std::string> ids = {}) const;
    // Makes ready on the art helpers the art that creating a symbol at frame `frame` (0: every frame)
    // would read, parse and measure on this thread, the symbols inside it at their first frame: read
    // and parsed there, or parsed again when its tree was let go, with the bounds of the elements
    // shown. For while the screen shown stands still, ahead of the screens that may come next; what
    // it makes is kept as svg() keeps what it reads, under the same budgets, and creation asked for
    // before it is handed over reads the art at once, as without it. `ready` is given each document
    // once it is at hand (a file already read at once, one read there at its hand-over), for a
    // caller that holds them until the screen comes.
    void prepareArt(const std::string& className, int frame = 0,
                    std::function<void(std::shared_ptr<SvgDocument>)> ready = {}) const;
    // The SVG files that a symbol and the symbols inside it draw from, each once: reading these
    // first (svg()) leaves its creation no art to read. With `firstFrame`, only what their first
    // frames show.
    std::vector<std::string> artFiles(const std::string& className, bool firstFrame = false) const;

    // Code behind library symbols: process-wide, registered before symbols are created.
    static void bind(const std::string& className, Factory factory);
    template <class T>
    static void bind(const std::string& className) {
        bind(className, [] { return std::make_shared<T>(); });
    }
    // A script for a frame of every instance of a class.
    static void registerFrameScript(const std::string& className, int frame, MovieClip::FrameScript script);

private:
    struct Symbol {
        std::string name, file, base;
        std::shared_ptr<Timeline> timeline;
        Json def;
        std::optional<Rectangle> clip;
    };
    void buildTimeline(Symbol& sym) const;
    // Tells the art of a timeline's drawings shown one after another (see VectorShape::setArtInTurn).
    static void markArtInTurn(const Json& children, Timeline& tl);
    // Calls `use` with the file and element id of each SVG child of a symbol whose "frames" hold
    // `frame`, and of the symbols inside it at `nestedFrame` (0: every frame); each symbol once.
    void visitArt(const std::string& className, int frame, int nestedFrame,
                  const std::function<void(const std::string& file, const std::string& id)>& use) const;
    // Reads the files (below the assets folder) into their texts, a few threads side by side; a file
    // that cannot be read keeps no text.
    void readSideBySide(std::map<std::string, std::optional<std::string>>& texts) const;
    std::string incomplete(const std::vector<std::string>& missing) const;
    DisplayObjectPtr makeChild(const Json& child, const Symbol& owner) const;

    std::string assetsDir_;
    std::map<std::string, Symbol> symbols_;
    std::map<std::string, std::string> bitmapFiles_, soundFiles_;
    // Art and pictures in use are shared; once no one holds them they are freed, and read again
    // when next asked for. The art asked for last stays parsed while its files fit
    // kRecentArtBytes, so art that comes and goes frame after frame (the frames of a timeline, a
    // glow's halo) is not parsed again each time.
    static constexpr std::size_t kRecentArtBytes = std::size_t(256) << 10;
    using RecentArt = std::list<std::pair<std::string, std::shared_ptr<SvgDocument>>>;
    struct Art {
        std::weak_ptr<SvgDocument> doc;
        bool isRecent = false;
        RecentArt::iterator recent;  // its place in recentArt_ while isRecent
        int coming = 0;              // reads on the helpers not handed over yet
    };
    mutable RecentArt recentArt_;  // least recently asked for first
    mutable std::size_t recentArtBytes_ = 0;
    mutable std::map<std::string, Art> svgs_;
    mutable std::map<std::string, std::weak_ptr<BitmapData>> bitmaps_;
    // Kept as svg() keeps what it reads.
    void keepAsked(const std::string& relativePath, Art& art, const std::shared_ptr<SvgDocument>& doc) const;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for what helpers hand over later
};

}  // namespace platform
