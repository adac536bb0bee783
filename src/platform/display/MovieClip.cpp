/*
 * Moves a playhead over the frames of a shared Timeline and keeps the clip's children in step with
 * it. Goto, next, prev and advance calls lead to enterFrame, which clamps the frame, has
 * buildFrame remove and add timeline children if the frame changed, then runs the frame's scripts,
 * so a script finds its frame's children in place. placed_ ties a timeline child's index to the
 * object made for it, weakly, because code may take that object away.
 */
#include "platform/display/MovieClip.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

MovieClip::MovieClip() = default;
MovieClip::~MovieClip() = default;

void MovieClip::setTimeline(std::shared_ptr<const Timeline> timeline) {
    timeline_ = std::move(timeline);
    currentFrame_ = 1;
    // Called directly because currentFrame_ is already 1 here, so enterFrame would see no change
    // and build nothing.
    buildFrame(1);
}

std::string MovieClip::currentLabel() const {
    if (!timeline_) return "";
    std::string best;
    int bestFrame = 0;
    // The map is ordered by name, not by frame, so all of it is scanned. With labels at frames 1
    // and 10 and the playhead at 12, the one at 10 wins.
    for (auto& [label, f] : timeline_->labels)
        if (f <= currentFrame_ && f > bestFrame) best = label, bestFrame = f;
    return best;
}

void MovieClip::play() { playing_ = true; }
void MovieClip::stop() { playing_ = false; }

int MovieClip::resolveLabel(const std::string& label) const {
    if (timeline_) {
        auto it = timeline_->labels.find(label);
        if (it != timeline_->labels.end()) return it->second;
    }
    log("MovieClip " + className + ": no frame label \"" + label + "\"");
    // Frames count from 1, so 0 can stand for "not found"; callers that take a label then leave
    // the playhead and playing_ as they were.
    return 0;
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    enterFrame(frame, true);
}
void MovieClip::gotoAndStop(const std::string& label) {
    if (int f = resolveLabel(label)) gotoAndStop(f);
}
void MovieClip::gotoAndStop(int frame, const std::string& scene) {
    int base = 1;
    if (timeline_)
        for (auto& s : timeline_->scenes)
            if (s.name == scene) base = s.firstFrame;
    // A scene starting at frame 21 puts its frame 3 at 21 + 3 - 1 = 23. An unknown scene name
    // counts from frame 1.
    gotoAndStop(base + frame - 1);
}
void MovieClip::gotoAndPlay(int frame) {
    // Set before the frame is entered, so a stop() in that frame's script has the last word.
    playing_ = true;
    enterFrame(frame, true);
}
void MovieClip::gotoAndPlay(const std::string& label) {
    if (int f = resolveLabel(label)) gotoAndPlay(f);
}
void MovieClip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames()) enterFrame(currentFrame_ + 1, true);
}
void MovieClip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) enterFrame(currentFrame_ - 1, true);
}

void MovieClip::addFrameScript(int frame, FrameScript script) { scripts_[frame].push_back(std::move(script)); }

void MovieClip::runCurrentFrameScripts() {
    int f = currentFrame_;
    auto it = scripts_.find(f);
    if (it == scripts_.end()) return;
    auto scripts = it->second;  // a script may add scripts or change frames
    // Holds the clip while its scripts run, since one of them may drop the last other reference to
    // it.
    auto keep = weak_from_this().lock();
    for (auto& s : scripts) {
        s(*this);
        if (currentFrame_ != f) break;  // the script moved the playhead on
    }
}

void MovieClip::advancePlayhead() {
    if (!playing_ || totalFrames() <= 1) return;
    enterFrame(currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1, true);
}

void MovieClip::enterFrame(int frame, bool runScript) {
    frame = std::clamp(frame, 1, totalFrames());
    bool changed = frame != currentFrame_;
    currentFrame_ = frame;
    if (changed) buildFrame(frame);
    if (runScript) runCurrentFrameScripts();
}

void MovieClip::buildFrame(int frame) {
    if (!timeline_) return;
    const auto& kids = timeline_->children;
    // Remove timeline children that are not on this frame.
    for (auto it = placed_.begin(); it != placed_.end();) {
        const TimelineChild& tc = kids[it->first];
        auto obj = it->second.lock();
        if (!obj || obj->parent() != this) {
            it = placed_.erase(it);
            continue;
        }
        if (frame < tc.firstFrame || frame > tc.lastFrame) {
            // Erased before removeChild, so childRemoved has no entry left to erase and the
            // iterator stays valid.
            it = placed_.erase(it);
            removeChild(obj);
        } else {
            ++it;
        }
    }
    // Add the ones that enter, in timeline order below any later timeline child already present.
    for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
        const TimelineChild& tc = kids[i];
        if (frame < tc.firstFrame || frame > tc.lastFrame || placed_.count(i)) continue;
        DisplayObjectPtr obj = tc.make ? tc.make() : nullptr;
        if (!obj) continue;
        obj->name = tc.name.empty() ? obj->name : tc.name;
        obj->setMatrix(tc.matrix);
        obj->setAlpha(tc.alpha);
        obj->setVisible(tc.visible);
        // With timeline children 0 and 2 at indexes 0 and 1, entering child 1 gets min(2, 1) = 1
        // and lands between them.
        int index = numChildren();
        for (auto& [j, w] : placed_) {
            if (j <= i) continue;
            if (auto other = w.lock()) {
                int oi = getChildIndex(other.get());
                if (oi >= 0) index = std::min(index, oi);
            }
        }
        if (index == numChildren()) {
            // After the highest earlier timeline child, below objects added by code.
            int after = -1;
            for (auto& [j, w] : placed_)
                if (j < i)
                    if (auto other = w.lock()) after = std::max(after, getChildIndex(other.get()));
            index = after + 1;
            // Objects added by code sit above the timeline's.
            if (after < 0) index = 0;
        }
        placed_[i] = obj;
        addChildAt(obj, index);
    }
}

void MovieClip::childRemoved(DisplayObject* child) {
    for (auto it = placed_.begin(); it != placed_.end(); ++it) {
        if (it->second.lock().get() == child) {
            placed_.erase(it);
            return;
        }
    }
}

void advanceTimelines(DisplayObject& root) {
    forEachInTree(root, [](DisplayObject& o) {
        if (auto* mc = dynamic_cast<MovieClip*>(&o)) mc->advancePlayhead();
    });
}

}  // namespace platform
