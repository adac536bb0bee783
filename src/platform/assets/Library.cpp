#include "platform/assets/Library.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Context.h"
#include "platform/core/WorkerPool.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/VectorShape.h"
#include "platform/media/ImageCodec.h"
#include "platform/storage/Files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
// An "svg" child's reference "file#id": the file and the group's id ("" for the whole document).
std::pair<std::string, std::string> splitArtRef(const std::string& ref) {
    auto hash = ref.find('#');
    return {ref.substr(0, hash), hash == std::string::npos ? "" : ref.substr(hash + 1)};
}

// The map is a function-local static, so it is constructed on first use. A bind call made during
// static initialisation in another source file therefore finds it ready, which a namespace-scope
// variable would not guarantee.
std::map<std::string, Library::Factory>& bindings() {
    static std::map<std::string, Library::Factory> b;
    return b;
}
// Keyed by class name. The vector keeps registration order and lets one frame have several
// scripts.
std::map<std::string, std::vector<std::pair<int, MovieClip::FrameScript>>>& classScripts() {
    static std::map<std::string, std::vector<std::pair<int, MovieClip::FrameScript>>> s;
    return s;
}

// Integers are taken as they are, while strings are read as hexadecimal with or without the '#':
// "#FF8000" gives 0xFF8000, and "10" gives 16, not ten. An empty or non-hex string makes stoul
// throw, which ends in the fallback, as does any other JSON type.
std::uint32_t parseColor(const Json& v, std::uint32_t fallback) {
    if (v.is_number_integer()) return v.get<std::uint32_t>();
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    try {
        return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16));
    } catch (...) {
        return fallback;
    }
}

// Unlike Json::value, which throws when the key holds another type, this treats a value that is
// not a number like an absent one.
double num(const Json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The keys that say what a child is made of. buildTimeline insists on exactly one per child, so
// the order in which makeChild tests them does not matter. A new kind needs an entry here and a
// branch there.
const char* kContentKeys[] = {"symbol", "svg", "bitmap", "text", "rect"};
}  // namespace

Library& Library::current() { return Context::current().single<Library>(); }

// A second binding for the same name replaces the first, whereas registerFrameScript below adds to
// what is already there.
void Library::bind(const std::string& className, Factory factory) { bindings()[className] = std::move(factory); }

void Library::registerFrameScript(const std::string& className, int frame, MovieClip::FrameScript script) {
    classScripts()[className].emplace_back(frame, std::move(script));
}

// Nothing read earlier is cleared, so loading the same manifests twice into one Library throws on
// the first repeated symbol. References are checked only after the last manifest is in, which lets
// a symbol use others from any file.
void Library::load(const std::string& assetsDir, const std::vector<std::string>& required) {
    assetsDir_ = assetsDir;
    // With an error_code, is_directory and is_regular_file answer false for a path they cannot
    // examine instead of throwing, so the caller gets a LibraryError with a readable message.
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) throw LibraryError("assets folder missing: " + assetsDir);
    fs::path dir = fs::path(assetsDir) / "library";
    if (!fs::is_directory(dir, ec)) {
        std::vector<std::string> missing{"library/"};
        for (auto& f : required)
            if (!fs::is_regular_file(fs::path(assetsDir) / f, ec)) missing.push_back(f);
        throw LibraryError(incomplete(missing));
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no defined order. Sorting makes the load order, and with it the file
    // blamed for a duplicate name, the same on each machine.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::ifstream in(f);
        if (!in) throw LibraryError("cannot read manifest " + f.string());
        // The false turns parse exceptions off: malformed text comes back as a discarded value,
        // and the next check reports it with the file's name.
        Json j = Json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw LibraryError("manifest " + f.string() + " is not a JSON object");
        addManifest(j, f.filename().string());
    }
    validate(required);
}

// With 11 missing files the message names the first 8 and ends in " and 3 more"; with 8 or fewer
// there is no such ending.
std::string Library::incomplete(const std::vector<std::string>& missing) const {
    // A whole folder gone would list hundreds of files: the first few show which part it is.
    constexpr std::size_t kShown = 8;
    std::string what = "the assets folder " + assetsDir_ + " is incomplete; missing: ";
    for (std::size_t i = 0; i < missing.size() && i < kShown; ++i) what += (i ? ", " : "") + missing[i];
    if (missing.size() > kShown) what += " and " + std::to_string(missing.size() - kShown) + " more";
    return what;
}

// Names must be unique across all manifests, separately for symbols, bitmaps and sounds, so a
// bitmap and a sound may share one. Entries stored before an error is thrown stay in the maps.
void Library::addManifest(const Json& m, const std::string& label) {
    if (auto it = m.find("symbols"); it != m.end()) {
        if (!it->is_object()) throw LibraryError(label + ": \"symbols\" must be an object");
        for (auto& [name, def] : it->items()) {
            if (symbols_.count(name))
                throw LibraryError("symbol " + name + " defined in both " + symbols_[name].file + " and " + label);
            if (!def.is_object()) throw LibraryError(label + ": symbol " + name + " must be an object");
            Symbol s;
            s.name = name;
            s.file = label;
            s.def = def;
            s.base = def.value("base", std::string("MovieClip"));
            if (auto c = def.find("clip"); c != def.end()) {
                if (!c->is_array() || c->size() != 4) throw LibraryError(label + ": symbol " + name + ": \"clip\" must be [x, y, w, h]");
                s.clip = Rectangle{(*c)[0].get<double>(), (*c)[1].get<double>(), (*c)[2].get<double>(), (*c)[3].get<double>()};
            }
            symbols_.emplace(name, std::move(s));
        }
    }
    for (auto [key, target] : {std::pair{"bitmaps", &bitmapFiles_}, std::pair{"sounds", &soundFiles_}}) {
        auto it = m.find(key);
        if (it == m.end()) continue;
        for (auto& [name, path] : it->items()) {
            if (target->count(name)) throw LibraryError(std::string(key) + " entry " + name + " defined twice (" + label + ")");
            if (!path.is_string()) throw LibraryError(label + ": " + key + " entry " + name + " must be a path");
            (*target)[name] = path.get<std::string>();
        }
    }
    // Timelines are built only once the symbols are in the map, because buildTimeline stores the
    // symbol's address in its closures. std::map never moves its nodes, so that address stays good
    // as later manifests add more. Symbols from earlier manifests already have a timeline and are
    // skipped.
    for (auto& [name, sym] : symbols_)
        if (!sym.timeline) buildTimeline(sym);
}

void Library::buildTimeline(Symbol& sym) const {
    auto tl = std::make_shared<Timeline>();
    const Json& def = sym.def;
    int last = 1;
    auto children = def.find("children");
    if (children != def.end() && !children->is_array())
        throw LibraryError(sym.file + ": symbol " + sym.name + ": \"children\" must be an array");
    if (children != def.end()) {
        for (const Json& c : *children) {
            if (!c.is_object()) throw LibraryError(sym.file + ": symbol " + sym.name + ": a child is not an object");
            int kinds = 0;
            for (auto* k : kContentKeys) kinds += c.contains(k) ? 1 : 0;
            if (kinds != 1)
                throw LibraryError(sym.file + ": symbol " + sym.name + ": child " + c.value("name", std::string("?")) +
                                   " needs exactly one of symbol, svg, bitmap, text, rect");
            TimelineChild tc;
            tc.name = c.value("name", std::string());
            int total = def.value("frames", 0);
            tc.firstFrame = 1;
            tc.lastFrame = total > 0 ? total : 1 << 20;
            if (auto f = c.find("frames"); f != c.end()) {
                if (f->is_number_integer()) tc.firstFrame = tc.lastFrame = f->get<int>();
                else if (f->is_array() && f->size() == 2) tc.firstFrame = (*f)[0].get<int>(), tc.lastFrame = (*f)[1].get<int>();
                else throw LibraryError(sym.file + ": symbol " + sym.name + ": bad \"frames\" of child " + tc.name);
                last = std::max(last, tc.lastFrame);
            }
            if (auto m = c.find("matrix"); m != c.end() && m->is_array() && m->size() == 6) {
                tc.matrix = {(*m)[0].get<double>(), (*m)[1].get<double>(), (*m)[2].get<double>(),
                             (*m)[3].get<double>(), (*m)[4].get<double>(), (*m)[5].get<double>()};
            } else {
                Shape probe;
                probe.setPosition(num(c, "x", 0), num(c, "y", 0));
                probe.setScaleX(num(c, "scaleX", 1));
                probe.setScaleY(num(c, "scaleY", 1));
                probe.setRotation(num(c, "rotation", 0));
                tc.matrix = probe.matrix();
            }
            tc.alpha = num(c, "alpha", 1);
            tc.visible = c.value("visible", true);
            // The child's definition is read where it stands in its symbol's, which the library keeps
            // as long as itself (as it keeps the symbol): not a copy of it for every child.
            const Symbol* owner = &sym;
            const Json* childDef = &c;
            tc.make = [this, childDef, owner] { return makeChild(*childDef, *owner); };
            tl->children.push_back(std::move(tc));
        }
    }
    tl->totalFrames = def.value("frames", 0) > 0 ? def.value("frames", 1) : last;
    for (auto& tc : tl->children) tc.lastFrame = std::min(tc.lastFrame, tl->totalFrames);
    if (children != def.end()) markArtInTurn(*children, *tl);
    if (auto l = def.find("labels"); l != def.end() && l->is_object())
        for (auto& [label, f] : l->items()) tl->labels[label] = f.get<int>();
    if (auto s = def.find("scenes"); s != def.end() && s->is_array())
        for (auto& sc : *s) tl->scenes.push_back({sc.value("name", std::string()), sc.value("frame", 1)});
    const_cast<Symbol&>(sym).timeline = tl;
}

void Library::markArtInTurn(const Json& children, Timeline& tl) {
    // Groups of one document on frames of their own, one after another: an animation's drawings.
    std::map<std::string, std::vector<std::size_t>> byFile;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (auto v = children[i].find("svg"); v != children[i].end() && v->is_string()) {
            const std::string& ref = v->get_ref<const std::string&>();
            if (auto hash = ref.find('#'); hash != std::string::npos) byFile[ref.substr(0, hash)].push_back(i);
        }
    for (auto& [file, at] : byFile) {
        if (at.size() < 2) continue;
        std::sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) { return tl.children[a].firstFrame < tl.children[b].firstFrame; });
        bool inTurn = true;
        auto groups = std::make_shared<std::vector<std::string>>();
        for (std::size_t k = 0; k < at.size() && inTurn; ++k) {
            if (k > 0 && tl.children[at[k]].firstFrame <= tl.children[at[k - 1]].lastFrame) inTurn = false;
            const std::string& ref = children[at[k]]["svg"].get_ref<const std::string&>();
            std::string id = splitArtRef(ref).second;
            if (std::find(groups->begin(), groups->end(), id) != groups->end()) inTurn = false;
            groups->push_back(id);
        }
        if (!inTurn) continue;
        for (std::size_t i : at) {
            auto make = std::move(tl.children[i].make);
            tl.children[i].make = [make, groups]() -> DisplayObjectPtr {
                DisplayObjectPtr o = make();
                if (auto v = std::dynamic_pointer_cast<VectorShape>(o)) v->setArtInTurn(groups);
                return o;
            };
        }
    }
}

void Library::readSideBySide(std::map<std::string, std::optional<std::string>>& texts) const {
    std::vector<std::pair<const std::string*, std::optional<std::string>*>> todo;
    for (auto& [file, text] : texts) todo.emplace_back(&file, &text);
    std::atomic<std::size_t> next{0};
    auto readSome = [&] {
        for (std::size_t i; (i = next++) < todo.size();)
            if (std::optional<Bytes> bytes = readFile(fs::path(assetsDir_) / *todo[i].first))
                *todo[i].second = std::string(bytes->begin(), bytes->end());
    };
    std::vector<std::thread> readers;
    for (std::size_t i = 1; i < std::min<std::size_t>(4, todo.size() / 16 + 1); ++i) readers.emplace_back(readSome);
    readSome();
    for (auto& t : readers) t.join();
}

void Library::validate(const std::vector<std::string>& required) const {
    auto fail = [](const Symbol& s, const std::string& what) {
        throw LibraryError(s.file + ": symbol " + s.name + ": " + what);
    };
    // Every file the manifests refer to, checked before any is read so that one message names them all.
    std::vector<std::string> missing;
    std::set<std::string> seen;
    auto need = [&](const std::string& path, const std::string& user) {
        std::error_code ec;
        if (seen.insert(path).second && !fs::is_regular_file(fs::path(assetsDir_) / path, ec))
            missing.push_back(user.empty() ? path : path + " (" + user + ")");
    };
    // Art is parsed when a screen first shows it: here each file is only read and searched for the
    // groups' ids. The few hundred files are read side by side; the checks go in order below.
    std::map<std::string, std::optional<std::string>> svgTexts;
    for (auto& f : required) need(f, "");
    for (auto& [name, sym] : symbols_)
        if (auto children = sym.def.find("children"); children != sym.def.end() && children->is_array())
            for (const Json& c : *children)
                if (auto v = c.find("svg"); v != c.end() && v->is_string()) {
                    std::string file = splitArtRef(v->get<std::string>()).first;
                    need(file, "symbol " + name + " in " + sym.file);
                    svgTexts[file];
                }
    for (auto& [name, path] : bitmapFiles_) need(path, "bitmap " + name);
    for (auto& [name, path] : soundFiles_) need(path, "sound " + name);
    if (!missing.empty()) throw LibraryError(incomplete(missing));
    readSideBySide(svgTexts);
    for (auto& [name, sym] : symbols_) {
        if (sym.base != "MovieClip" && sym.base != "Sprite") fail(sym, "unknown base " + sym.base);
        auto children = sym.def.find("children");
        if (children == sym.def.end()) continue;
        for (const Json& c : *children) {
            std::string child = c.value("name", std::string("(unnamed)"));
            if (auto s = c.find("symbol"); s != c.end()) {
                if (!s->is_string() || !symbols_.count(s->get<std::string>()))
                    fail(sym, "child " + child + " uses unknown symbol " + s->dump());
            } else if (auto v = c.find("svg"); v != c.end()) {
                auto [file, id] = splitArtRef(v->get<std::string>());
                const std::optional<std::string>& text = svgTexts.at(file);
                if (!text) fail(sym, "child " + child + ": cannot read SVG file " + file);
                if (!id.empty() && text->find("id=\"" + id + "\"") == std::string::npos &&
                    text->find("id='" + id + "'") == std::string::npos)
                    fail(sym, "child " + child + ": no group #" + id + " in " + file);
            } else if (auto b = c.find("bitmap"); b != c.end()) {
                if (!b->is_string() || !bitmapFiles_.count(b->get<std::string>()))
                    fail(sym, "child " + child + " uses unknown bitmap " + b->dump());
            }
        }
    }
    // Symbols that contain themselves would never finish building.
    std::map<std::string, int> state;
    std::function<void(const Symbol&)> visit = [&](const Symbol& s) {
        state[s.name] = 1;
        if (auto children = s.def.find("children"); children != s.def.end())
            for (const Json& c : *children)
                if (auto r = c.find("symbol"); r != c.end()) {
                    const Symbol& t = symbols_.at(r->get<std::string>());
                    if (state[t.name] == 1) fail(s, "contains itself through " + t.name);
                    if (state[t.name] == 0) visit(t);
                }
        state[s.name] = 2;
    };
    for (auto& [name, sym] : symbols_)
        if (state[name] == 0) visit(sym);
}

std::shared_ptr<SvgDocument> Library::svg(const std::string& relativePath) const {
    Art& art = svgs_[relativePath];
    auto doc = art.doc.lock();
    if (!doc) art.doc = doc = SvgDocument::load((fs::path(assetsDir_) / relativePath).string());
    keepAsked(relativePath, art, doc);
    return doc;
}

void Library::keepAsked(const std::string& relativePath, Art& art, const std::shared_ptr<SvgDocument>& doc) const {
    if (art.isRecent) {
        recentArt_.splice(recentArt_.end(), recentArt_, art.recent);
        return;
    }
    art.recent = recentArt_.insert(recentArt_.end(), {relativePath, doc});
    art.isRecent = true;
    recentArtBytes_ += doc->sourceBytes();
    while (recentArtBytes_ > kRecentArtBytes && recentArt_.size() > 1) {
        auto& [path, old] = recentArt_.front();
        recentArtBytes_ -= old->sourceBytes();
        svgs_[path].isRecent = false;
        recentArt_.pop_front();
    }
}

void Library::svgAhead(const std::string& relativePath, std::function<void(std::shared_ptr<SvgDocument>)> done,
                       std::vector<std::string> ids) const {
    if (auto doc = svgs_[relativePath].doc.lock()) return done(doc);
    std::weak_ptr<int> alive = alive_;
    ++svgs_[relativePath].coming;
    SvgDocument::loadAhead((fs::path(assetsDir_) / relativePath).string(),
                           [this, alive, relativePath, done](std::shared_ptr<SvgDocument> doc) {
                               if (alive.expired()) return done(nullptr);
                               Art& art = svgs_[relativePath];
                               --art.coming;
                               if (doc) {
                                   // Read meanwhile by svg(): that one is the library's.
                                   if (auto kept = art.doc.lock()) doc = kept;
                                   else art.doc = doc;
                                   keepAsked(relativePath, art, doc);
                               }
                               done(doc);
                           },
                           std::move(ids));
}

void Library::prepareArt(const std::string& className, int frame,
                         std::function<void(std::shared_ptr<SvgDocument>)> ready) const {
    std::map<std::string, std::vector<std::string>> ids;
    std::vector<std::string> files;
    visitArt(className, frame, 1, [&](const std::string& file, const std::string& id) {
        auto [at, added] = ids.try_emplace(file);
        if (added) files.push_back(file);
        at->second.push_back(id);
    });
    for (const std::string& file : files) {
        Art& art = svgs_[file];
        if (auto doc = art.doc.lock()) {
            doc->prepareAhead(ids[file]);
            if (ready) ready(doc);
        } else if (art.coming == 0) {
            svgAhead(file, [ready](std::shared_ptr<SvgDocument> doc) {
                if (doc && ready) ready(std::move(doc));
            }, ids[file]);
        }
    }
}

void Library::visitArt(const std::string& className, int frame, int nestedFrame,
                       const std::function<void(const std::string&, const std::string&)>& use) const {
    std::set<std::string> seenSymbols;
    // Whether a child's "frames" (absent: all of them) hold frame f (0: any frame).
    auto shows = [](const Json& child, int f) {
        auto at = child.find("frames");
        if (f == 0 || at == child.end()) return true;
        if (at->is_number_integer()) return at->get<int>() == f;
        return at->is_array() && at->size() == 2 && (*at)[0].is_number_integer() && (*at)[1].is_number_integer() &&
               (*at)[0].get<int>() <= f && f <= (*at)[1].get<int>();
    };
    std::function<void(const std::string&, int)> visit = [&](const std::string& name, int f) {
        auto it = symbols_.find(name);
        if (it == symbols_.end() || !seenSymbols.insert(name).second) return;
        auto children = it->second.def.find("children");
        if (children == it->second.def.end()) return;
        for (const Json& c : *children) {
            if (!shows(c, f)) continue;
            if (auto s = c.find("symbol"); s != c.end() && s->is_string()) visit(s->get<std::string>(), nestedFrame);
            else if (auto v = c.find("svg"); v != c.end() && v->is_string()) {
                auto [file, id] = splitArtRef(v->get_ref<const std::string&>());
                use(file, id);
            }
        }
    };
    visit(className, frame);
}

std::vector<std::string> Library::artFiles(const std::string& className, bool firstFrame) const {
    std::vector<std::string> files;
    std::set<std::string> seenFiles;
    visitArt(className, firstFrame ? 1 : 0, firstFrame ? 1 : 0, [&](const std::string& file, const std::string&) {
        if (seenFiles.insert(file).second) files.push_back(file);
    });
    return files;
}

BitmapDataPtr Library::bitmap(const std::string& name) const {
    if (auto bd = bitmaps_[name].lock()) return bd;
    auto f = bitmapFiles_.find(name);
    if (f == bitmapFiles_.end()) throw LibraryError("unknown bitmap " + name);
    std::optional<Bytes> bytes = readFile(fs::path(assetsDir_) / f->second);
    if (!bytes) throw LibraryError("bitmap " + name + ": cannot read " + f->second);
    DecodeResult decoded = decodeImage(*bytes);
    if (!decoded) throw LibraryError("bitmap " + name + ": cannot decode " + f->second + " (" + decoded.error + ")");
    BitmapDataPtr bd = decoded.bitmap;
    bitmaps_[name] = bd;
    return bd;
}

void Library::prepareBitmaps(const std::vector<std::string>& names,
                             std::function<void(const std::string&, BitmapDataPtr)> ready) const {
    std::weak_ptr<int> alive = alive_;
    for (const std::string& name : names) {
        if (auto bd = bitmaps_[name].lock()) {
            ready(name, bd);
            continue;
        }
        auto f = bitmapFiles_.find(name);
        if (f == bitmapFiles_.end()) continue;  // bitmap() names it
        artHelpers().submit([this, alive, name, ready, path = fs::path(assetsDir_) / f->second]() -> std::function<void()> {
            std::optional<Bytes> bytes = readFile(path);
            auto decoded = std::make_shared<DecodeResult>(bytes ? decodeImage(*bytes) : DecodeResult{});
            return [this, alive, name, ready, decoded] {
                if (alive.expired() || !decoded->bitmap) return;  // a picture that cannot be read: bitmap() says why
                auto& kept = bitmaps_[name];
                // Read meanwhile by bitmap(): that one is the library's.
                BitmapDataPtr bd = kept.lock();
                if (!bd) kept = bd = decoded->bitmap;
                ready(name, bd);
            };
        });
    }
}

// Joins the manifest's path to assetsDir_ without touching the disk; validate is what checks that
// the file exists.
std::string Library::soundPath(const std::string& name) const {
    auto it = soundFiles_.find(name);
    return it == soundFiles_.end() ? "" : (fs::path(assetsDir_) / it->second).string();
}

// The names come out sorted, since they follow the map's order.
std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> v;
    for (auto& [n, s] : symbols_) v.push_back(n);
    return v;
}

// Keeps manifest order, leaves out unnamed children and lists a name once for each child that
// bears it. An unknown class gives an empty list rather than an error.
std::vector<std::string> Library::childNames(const std::string& className) const {
    std::vector<std::string> v;
    auto it = symbols_.find(className);
    if (it == symbols_.end()) return v;
    for (auto& c : it->second.timeline->children)
        if (!c.name.empty()) v.push_back(c.name);
    return v;
}

// The pointer is borrowed from the Library and null for an unknown class.
const Timeline* Library::timeline(const std::string& className) const {
    auto it = symbols_.find(className);
    return it == symbols_.end() ? nullptr : it->second.timeline.get();
}

// Nested symbols come back here through makeChild, so a symbol that contained itself would recurse
// without end. Manifests added by addManifest alone need a validate call first to rule that out.
DisplayObjectPtr Library::create(const std::string& className) const {
    auto it = symbols_.find(className);
    if (it == symbols_.end()) throw LibraryError("no library symbol " + className);
    const Symbol& sym = it->second;
    // Only a binding decides the class of the instance. The symbol's "base" is not consulted, so
    // an unbound "Sprite" symbol also becomes a plain MovieClip.
    auto b = bindings().find(className);
    std::shared_ptr<MovieClip> clip = b != bindings().end() ? b->second() : std::make_shared<MovieClip>();
    clip->className = className;
    // Clips rest on their frame unless the symbol asks to play.
    if (!sym.def.value("play", false)) clip->stop();
    if (sym.clip) clip->setClipRect(sym.clip);
    clip->setTimeline(sym.timeline);
    // Scripts have to be attached before runCurrentFrameScripts, or those of the first frame would
    // miss their run. constructed() comes in between, so it has finished before any script is run
    // from here.
    if (auto s = classScripts().find(className); s != classScripts().end())
        for (auto& [frame, fn] : s->second) clip->addFrameScript(frame, fn);
    clip->constructed();
    clip->runCurrentFrameScripts();
    return clip;
}

DisplayObjectPtr Library::makeChild(const Json& c, const Symbol& owner) const {
    if (auto s = c.find("symbol"); s != c.end()) return create(s->get<std::string>());
    if (auto v = c.find("svg"); v != c.end()) {
        auto [file, id] = splitArtRef(v->get<std::string>());
        try {
            return std::make_shared<VectorShape>(svg(file), id);
        } catch (const std::runtime_error& e) {  // the file changed since it was checked, or is not SVG
            throw LibraryError(owner.file + ": symbol " + owner.name + ": " + e.what());
        }
    }
    if (auto b = c.find("bitmap"); b != c.end()) return std::make_shared<Bitmap>(bitmap(b->get<std::string>()), true);
    if (auto t = c.find("text"); t != c.end()) {
        auto tf = std::make_shared<TextField>();
        TextFormat f;
        f.font = t->value("font", std::string("_sans"));
        f.size = num(*t, "size", 12);
        f.color = parseColor(t->value("color", Json("#000000")), 0);
        f.bold = t->value("bold", false);
        f.italic = t->value("italic", false);
        std::string align = t->value("align", std::string("left"));
        f.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
        tf->setDefaultTextFormat(f);
        tf->multiline = t->value("multiline", false);
        tf->wordWrap = t->value("wordWrap", false);
        tf->setFieldSize(num(*t, "width", 100), num(*t, "height", 20));
        tf->setText(t->value("text", std::string()));
        return tf;
    }
    if (auto r = c.find("rect"); r != c.end()) {
        auto sh = std::make_shared<Shape>();
        if (!r->is_array() || r->size() != 4) throw LibraryError(owner.file + ": symbol " + owner.name + ": bad rect");
        double x = (*r)[0].get<double>(), y = (*r)[1].get<double>(), w = (*r)[2].get<double>(), h = (*r)[3].get<double>();
        sh->graphics().beginFill(parseColor(c.value("fill", Json("#000000")), 0), num(c, "fillAlpha", 1));
        if (c.value("ellipse", false)) sh->graphics().drawEllipse(x, y, w, h);
        else if (num(c, "radius", 0) > 0) sh->graphics().drawRoundRect(x, y, w, h, 2 * num(c, "radius", 0));
        else sh->graphics().drawRect(x, y, w, h);
        sh->graphics().endFill();
        return sh;
    }
    return nullptr;
}

}  // namespace platform
