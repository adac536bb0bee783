#include "game/Room.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "game/BasicMC.h"
#include "game/Main.h"
#include "game/RoomFile.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/render/Filters.h"

namespace game {

namespace {
struct Rooms {
    std::map<int, std::unique_ptr<Room>> byNumber;
};
Rooms& rooms() { return platform::Context::current().single<Rooms>(); }

constexpr double kGrowSeconds = 0.5;

// Unique in the process, so that no step of a room made anew (or of another context) is taken
// for one a writer kept the text of.
std::uint64_t newStepId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

const char* roomChangeName(RoomChange kind) {
    switch (kind) {
        case RoomChange::Added: return "added";
        case RoomChange::Moved: return "moved";
        case RoomChange::Scaled: return "scaled";
        case RoomChange::Turned: return "turned";
        case RoomChange::Mirrored: return "mirrored";
        case RoomChange::Recoloured: return "recoloured";
        case RoomChange::Restacked: return "restacked";
        case RoomChange::Deleted: return "deleted";
        case RoomChange::Reset: return "reset";
    }
    return "?";
}

void showTint(BasicMC& item, std::uint32_t tint) {
    item.tint = tint;
    auto list = item.filters();
    std::erase_if(list, [](const auto& f) { return std::dynamic_pointer_cast<platform::ColorMatrixFilter>(f) != nullptr; });
    // In front of the others, as the colour bar's tween puts it, so a glow keeps its own colour.
    if (tint) list.insert(list.begin(), std::make_shared<platform::ColorMatrixFilter>(platform::ColorMatrixFilter::colorize(tint, 1)));
    item.setFilters(list);
}

// ---- the rooms of a context ----

Room& Room::attach(int number, std::string itemClass, std::shared_ptr<platform::DisplayObjectContainer> layer) {
    auto& slot = rooms().byNumber[number];
    slot = std::make_unique<Room>(number, std::move(itemClass), std::move(layer));
    return *slot;
}

Room* Room::of(const platform::DisplayObject* layer) {
    if (!layer || !platform::Context::exists()) return nullptr;
    for (auto& [n, room] : rooms().byNumber)
        if (room->layer_.get() == layer) return room.get();
    return nullptr;
}

Room* Room::numbered(int number) {
    auto& all = rooms().byNumber;
    auto it = all.find(number);
    return it == all.end() ? nullptr : it->second.get();
}

std::vector<Room*> Room::all() {
    std::vector<Room*> out;
    for (auto& [n, room] : rooms().byNumber) out.push_back(room.get());
    return out;
}

Room* Room::current() { return of(Main::dMc().lock().get()); }

Room::Room(int number, std::string itemClass, std::shared_ptr<platform::DisplayObjectContainer> layer)
    : number_(number), itemClass_(std::move(itemClass)), layer_(std::move(layer)) {}

// ---- looks ----

ItemLook Room::lookOf(const BasicMC& item) const {
    ItemLook look;
    look.entry = item.currentFrame();
    look.x = item.x();
    look.y = item.y();
    look.scaleX = item.scaleX();
    look.scaleY = item.scaleY();
    look.rotation = item.rotation();
    look.tint = item.tint;
    for (auto& [weak, growth] : growing_) {
        auto t = growth.lock();
        if (weak.lock().get() == &item && t && t->active()) {
            // Where the growth ends: whatever it is pressed to in between does not last.
            look.scaleX = look.scaleY = 1;
            break;
        }
    }
    return look;
}

Room::Trace Room::trace(const std::shared_ptr<BasicMC>& item) const {
    Trace t;
    t.item = item;
    t.present = item->parent() == layer_.get();
    if (t.present) t.index = layer_->getChildIndex(item.get());
    t.look = lookOf(*item);
    return t;
}

std::vector<ItemLook> Room::looks() const {
    std::vector<ItemLook> out;
    out.reserve(layer_->children().size());
    for (auto& child : layer_->children())
        if (auto* item = dynamic_cast<const BasicMC*>(child.get())) out.push_back(lookOf(*item));
    return out;
}

bool Room::holdsEntry(int entry) const {
    auto* timeline = platform::Library::current().timeline(itemClass_);
    return timeline && entry >= 1 && entry <= timeline->totalFrames;
}

// ---- changes ----

void Room::record(RoomChange kind, std::vector<Trace> before) {
    steps_.push_back({kind, std::move(before), newStepId()});
    while (steps_.size() > kUndoSteps) steps_.pop_front();
    ++revision_;
}

std::shared_ptr<BasicMC> Room::make(int entry) const {
    if (!holdsEntry(entry)) return nullptr;
    auto item = platform::Library::current().createAs<BasicMC>(itemClass_);
    if (!item) {
        platform::log("[Room] " + itemClass_ + " is not an item class");
        return nullptr;
    }
    item->gotoAndStop(entry);
    return item;
}

std::shared_ptr<BasicMC> Room::add(int entry) {
    auto item = make(entry);
    if (!item) return nullptr;
    Trace before;
    before.item = item;
    before.look.entry = entry;
    layer_->addChild(item);
    platform::TweenVars v;
    v.scaleX = 1;
    v.scaleY = 1;
    std::erase_if(growing_, [](const auto& g) { return g.first.expired() || g.second.expired(); });
    growing_.emplace_back(item, platform::Tween::to(item, kGrowSeconds, v));
    record(RoomChange::Added, {before});
    return item;
}

void Room::finishGrowth(const std::shared_ptr<BasicMC>& item) {
    for (auto& [weak, growth] : growing_) {
        auto t = growth.lock();
        if (weak.lock() != item || !t || !t->active()) continue;
        t->kill();
        item->setScaleX(1);
        item->setScaleY(1);
    }
}

void Room::change(RoomChange kind, const std::shared_ptr<BasicMC>& item, const std::function<void(BasicMC&)>& make) {
    if (!item || item->parent() != layer_.get()) return;
    Trace before = trace(item);
    make(*item);
    if (!(trace(item) == before)) record(kind, {before});
}

void Room::beginChange(RoomChange kind, const std::shared_ptr<BasicMC>& item) {
    endChange();
    if (!item || item->parent() != layer_.get()) return;
    open_ = Open{kind, trace(item)};
}

void Room::endChange() {
    if (!open_) return;
    Open o = std::move(*open_);
    open_.reset();
    if (!(trace(o.before.item) == o.before)) record(o.kind, {o.before});
}

void Room::remove(const std::shared_ptr<BasicMC>& item) {
    if (!item) return;
    bool during = open_ && open_->before.item == item;
    if (item->parent() != layer_.get()) {
        if (during) open_.reset();
        return;
    }
    Trace before = during ? open_->before : trace(item);
    if (during) open_.reset();
    layer_->removeChild(item.get());
    if (BasicMC::mc() == item) BasicMC::mc().reset();
    record(RoomChange::Deleted, {before});
}

void Room::reset() {
    endChange();
    std::vector<Trace> before;
    for (auto& child : layer_->children())
        if (auto item = std::dynamic_pointer_cast<BasicMC>(child)) before.push_back(trace(item));
    if (before.empty()) return;
    for (auto& t : before) {
        t.item->letGo();
        layer_->removeChild(t.item.get());
    }
    if (auto& mc = BasicMC::mc(); mc && mc->parent() == nullptr) mc.reset();
    record(RoomChange::Reset, std::move(before));
}

std::optional<RoomChange> Room::lastChange() const {
    if (steps_.empty()) return std::nullopt;
    return steps_.back().kind;
}

// ---- undo ----

void Room::put(const Trace& t) {
    auto& item = t.item;
    if (!t.present) {
        item->letGo();
        if (item->parent()) item->parent()->removeChild(item.get());
        if (BasicMC::mc() == item) BasicMC::mc().reset();
        return;
    }
    if (item->parent() != layer_.get()) {
        if (item->parent()) item->parent()->removeChild(item.get());
        layer_->addChildAt(item, std::clamp(t.index, 0, layer_->numChildren()));
        // Back from a deletion: it was highlighted then, and is not the current item now.
        item->removeFileter();
    } else if (layer_->getChildIndex(item.get()) != t.index) {
        layer_->setChildIndex(item.get(), std::clamp(t.index, 0, layer_->numChildren() - 1));
    }
    // A tween of no length takes these over from any running one (the growth, a colour fading in)
    // and lands on them at once; the glow is left as it is.
    platform::TweenVars v;
    v.x = t.look.x;
    v.y = t.look.y;
    v.scaleX = t.look.scaleX;
    v.scaleY = t.look.scaleY;
    v.rotation = t.look.rotation;
    v.colorize = t.look.tint ? platform::ColorizeVars{t.look.tint, 1} : platform::ColorizeVars{0xFF0000, 0};
    platform::Tween::to(item, 0, v);
    item->tint = t.look.tint;
}

bool Room::undo() {
    // An item held meanwhile is let go: its move so far is the step taken back.
    if (open_) open_->before.item->letGo();
    endChange();
    if (steps_.empty()) return false;
    Step step = std::move(steps_.back());
    steps_.pop_back();
    for (auto& t : step.before)
        if (!t.present) put(t);
    std::stable_sort(step.before.begin(), step.before.end(), [](const Trace& a, const Trace& b) { return a.index < b.index; });
    for (auto& t : step.before)
        if (t.present) put(t);
    ++revision_;
    return true;
}

// ---- a start ----

std::size_t Room::restore(const std::vector<ItemLook>& looks) {
    open_.reset();
    steps_.clear();
    growing_.clear();
    for (auto& child : std::vector(layer_->children()))
        if (dynamic_cast<BasicMC*>(child.get())) layer_->removeChild(child.get());
    std::size_t made = 0;
    for (const auto& look : looks) {
        auto item = make(look.entry);
        if (!item) continue;
        item->setPosition(look.x, look.y);
        item->setScaleX(look.scaleX);
        item->setScaleY(look.scaleY);
        item->setRotation(look.rotation);
        showTint(*item, look.tint);
        layer_->addChild(item);
        ++made;
    }
    // A start has no current item; making the items made each current in turn.
    if (auto& mc = BasicMC::mc(); mc && mc->parent() == layer_.get()) mc.reset();
    ++revision_;
    return made;
}

// ---- the history kept across starts ----

std::uint32_t Room::serialOf(BasicMC& item) {
    // Unique in the process, as step numbers are: a room made anew over a layer never gives an item
    // the serial of another already there.
    static std::atomic<std::uint32_t> last{0};
    if (!item.serial) item.serial = ++last;
    return item.serial;
}

std::vector<std::uint32_t> Room::itemSerials() const {
    std::vector<std::uint32_t> out;
    out.reserve(layer_->children().size());
    for (auto& child : layer_->children())
        if (auto* item = dynamic_cast<BasicMC*>(child.get())) out.push_back(serialOf(*item));
    return out;
}

Room::KeptStep Room::keptStep(std::size_t i) const {
    const Step& step = steps_[i];
    KeptStep out{step.kind, {}};
    out.before.reserve(step.before.size());
    for (const auto& t : step.before) out.before.push_back({serialOf(*t.item), t.present, t.index, t.look});
    return out;
}

std::optional<std::deque<Room::Step>> Room::readHistory(const std::vector<std::uint32_t>& items, const std::vector<KeptStep>& steps,
                                                         std::string& why) const {
    std::map<std::uint32_t, std::shared_ptr<BasicMC>> bySerial;
    std::vector<std::shared_ptr<BasicMC>> present;
    for (auto& child : layer_->children())
        if (auto item = std::dynamic_pointer_cast<BasicMC>(child)) present.push_back(item);
    if (present.size() != items.size()) {
        why = "it follows " + std::to_string(items.size()) + " items, the room holds " + std::to_string(present.size());
        return std::nullopt;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i] || !bySerial.emplace(items[i], present[i]).second) {
            why = "an item numbered twice or not at all";
            return std::nullopt;
        }
    }
    const std::size_t first = steps.size() > kUndoSteps ? steps.size() - kUndoSteps : 0;
    std::deque<Step> kept;
    for (std::size_t s = first; s < steps.size(); ++s) {
        Step step{steps[s].kind, {}, 0};
        if (steps[s].before.empty()) {
            why = "a step of nothing";
            return std::nullopt;
        }
        for (const auto& k : steps[s].before) {
            auto& item = bySerial[k.item];
            // Not in the room now: taken out by a later step, made again from its entry (no more
            // than a room holds: a file naming more is no history the game wrote).
            if (!item && k.item) {
                if (bySerial.size() > items.size() + RoomFile::kMaxItemsPerRoom) {
                    why = "more items out of the room than a room holds";
                    return std::nullopt;
                }
                item = make(k.look.entry);
            }
            if (!item || item->currentFrame() != k.look.entry) {
                why = "item " + std::to_string(k.item) + " is not of entry " + std::to_string(k.look.entry);
                return std::nullopt;
            }
            step.before.push_back({item, k.present, k.index, k.look});
        }
        kept.push_back(std::move(step));
    }
    return kept;
}

bool Room::restoreHistory(const std::vector<std::uint32_t>& items, const std::vector<KeptStep>& steps, std::string& why) {
    steps_.clear();
    open_.reset();
    auto kept = readHistory(items, steps, why);
    // Making the items out of the room made each current in turn, taken or not.
    if (auto& mc = BasicMC::mc(); mc && mc->parent() == nullptr) mc.reset();
    if (!kept) return false;
    for (auto& step : *kept) step.id = newStepId();
    steps_ = std::move(*kept);
    return true;
}

}  // namespace game
