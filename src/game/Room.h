#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/tween/Tween.h"

namespace game {

class BasicMC;

// The kinds of change a room records, one undo step each.
enum class RoomChange { Added, Moved, Scaled, Turned, Mirrored, Recoloured, Restacked, Deleted, Reset };
const char* roomChangeName(RoomChange kind);

// What is kept of one placed item: everything drawn of it besides its art. Its stacking order is
// its place in the room's list.
struct ItemLook {
    int entry = 1;                  // catalogue entry: the frame of the room's item class
    double x = 0, y = 0;            // in the item layer, whose origin is the stage's middle
    double scaleX = 1, scaleY = 1;  // a negative scaleX is the item mirrored
    double rotation = 0;            // degrees, in (-180, 180]
    std::uint32_t tint = 0;         // 0xRRGGBB given by the colour bar; 0 for its own colours
    bool operator==(const ItemLook&) const = default;
};

// One room: its item layer and the history of its changes. Every change to a room's items goes
// through here (the bars, dragging, the transform and colour bars, removal and the reset), so that
// each is one step that undo takes back and the keeper knows the room is to be written out. The
// display objects stay what is drawn and pressed; a room reads its kept look from them.
//
//   Room* room = Room::of(item->parent());
//   room->change(RoomChange::Turned, item, [](BasicMC& m) { m.setRotation(m.rotation() + 6); });
//   room->beginChange(RoomChange::Moved, item); ... room->endChange();   // a drag, a pinch
//   room->undo();
//
// A change that changes nothing of the kept look records no step. An item still growing in after
// its creation counts at its full size, so a scale pressed during the growth (which it undoes)
// is no step either. Rooms live per application context, as long as their item layers.
class Room {
public:
    static constexpr std::size_t kUndoSteps = 50;

    // Makes the room of that number over an item layer (once per number; again replaces it).
    static Room& attach(int number, std::string itemClass, std::shared_ptr<platform::DisplayObjectContainer> layer);
    // The room whose item layer is `layer`; null for any other object.
    static Room* of(const platform::DisplayObject* layer);
    static Room* numbered(int number);
    // Every room, in order of number.
    static std::vector<Room*> all();
    // The room on screen (the layer Main::dMc names), or null.
    static Room* current();

    Room(int number, std::string itemClass, std::shared_ptr<platform::DisplayObjectContainer> layer);

    int number() const { return number_; }
    const std::string& itemClass() const { return itemClass_; }
    platform::DisplayObjectContainer& layer() { return *layer_; }

    // A new item of that catalogue entry on top of the room, at the layer's origin, growing in from
    // nothing over 0.5 s; it becomes the current item. Null when the entry is not in the catalogue.
    std::shared_ptr<BasicMC> add(int entry);
    // Makes a change to one item of the room as one step of that kind.
    void change(RoomChange kind, const std::shared_ptr<BasicMC>& item, const std::function<void(BasicMC&)>& make);
    // A change made over time (a drag, a pinch or turn of two fingers): begun at its first touch,
    // ended after its last, one step. Beginning another ends the open one first.
    void beginChange(RoomChange kind, const std::shared_ptr<BasicMC>& item);
    void endChange();
    // Takes the item out of the room (the delete button, a drop outside the room). During an open
    // change of that item the step brings it back to where it was before the change began.
    void remove(const std::shared_ptr<BasicMC>& item);
    // Ends an item's growth in at once, at its full size: for a change that starts from its size,
    // such as a pinch, which the growth would otherwise undo frame after frame.
    void finishGrowth(const std::shared_ptr<BasicMC>& item);
    // Empties the room, as one step.
    void reset();

    bool canUndo() const { return !steps_.empty(); }
    std::size_t undoSteps() const { return steps_.size(); }
    std::optional<RoomChange> lastChange() const;
    // Takes back the last step; false when there is none.
    bool undo();

    // The kept look of every item, bottom to top.
    std::vector<ItemLook> looks() const;
    // Fills the room with new items of those looks, bottom to top (what a start reads back), and
    // forgets the history. A look whose entry is not in the catalogue is skipped; the count made is
    // returned.
    std::size_t restore(const std::vector<ItemLook>& looks);
    // Whether the entry names a frame of the room's item class.
    bool holdsEntry(int entry) const;

    // Counts every recorded step, undo and restore: what the keeper compares with what it wrote.
    std::uint64_t revision() const { return revision_; }

    // The history as a start brings it back (RoomHistoryFile). Items are named by a serial number
    // in the room, given at their first write and the same in every step, so one step can name an
    // item that another took out of the room.
    struct KeptTrace {
        std::uint32_t item = 0;
        bool present = false;  // in the room before the step, at `index`, looking `look`
        int index = 0;
        ItemLook look;  // of an item out of the room only its entry counts: it is made from it
        bool operator==(const KeptTrace&) const = default;
    };
    struct KeptStep {
        RoomChange kind = RoomChange::Added;
        std::vector<KeptTrace> before;
        bool operator==(const KeptStep&) const = default;
    };
    // The serial numbers of the room's items, bottom to top.
    std::vector<std::uint32_t> itemSerials() const;
    // The steps, oldest first (i < undoSteps()): a number naming the step, never given to another
    // in the process (what a writer keeps the step's text under), and the step.
    std::uint64_t stepId(std::size_t i) const { return steps_[i].id; }
    KeptStep keptStep(std::size_t i) const;
    // Gives the room, just restored, the history a start read: `items` are the serials of the
    // room's items, bottom to top. A history that does not fit the room (other items, a serial
    // given twice, an entry the catalogue does not hold, a step of nothing, more items out of the
    // room than a room holds) is not taken, and `why` says why; the room then has no history. At
    // most the newest kUndoSteps are taken.
    bool restoreHistory(const std::vector<std::uint32_t>& items, const std::vector<KeptStep>& steps, std::string& why);

private:
    struct Trace {
        std::shared_ptr<BasicMC> item;
        bool present = false;
        int index = 0;
        ItemLook look;
        bool operator==(const Trace& o) const {
            return item == o.item && present == o.present && (!present || (index == o.index && look == o.look));
        }
    };
    struct Step {
        RoomChange kind;
        std::vector<Trace> before;
        std::uint64_t id = 0;
    };
    struct Open {
        RoomChange kind;
        Trace before;
    };

    Trace trace(const std::shared_ptr<BasicMC>& item) const;
    ItemLook lookOf(const BasicMC& item) const;
    void record(RoomChange kind, std::vector<Trace> before);
    void put(const Trace& t);
    std::shared_ptr<BasicMC> make(int entry) const;
    static std::uint32_t serialOf(BasicMC& item);
    std::optional<std::deque<Step>> readHistory(const std::vector<std::uint32_t>& items, const std::vector<KeptStep>& steps,
                                                std::string& why) const;

    int number_;
    std::string itemClass_;
    std::shared_ptr<platform::DisplayObjectContainer> layer_;
    std::deque<Step> steps_;
    std::optional<Open> open_;
    // Items still growing in, with their growth.
    std::vector<std::pair<std::weak_ptr<BasicMC>, std::weak_ptr<platform::Tween>>> growing_;
    std::uint64_t revision_ = 0;
};

// Sets an item's colour filter to its tint at once (none for 0), leaving its other filters.
void showTint(BasicMC& item, std::uint32_t tint);

}  // namespace game
