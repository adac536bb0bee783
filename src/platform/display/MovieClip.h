#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// One child of a timeline: made once when its first frame is entered, kept while the playhead stays
// within [firstFrame, lastFrame], removed when it leaves that range.
struct TimelineChild {
    int firstFrame = 1;
    int lastFrame = 1;
    std::string name;
    Matrix matrix;
    double alpha = 1;
    bool visible = true;
    std::function<DisplayObjectPtr()> make;
};

struct Scene {
    std::string name;
    int firstFrame = 1;
};

// The editor-drawn part of a clip class, shared by all its instances.
struct Timeline {
    int totalFrames = 1;
    std::map<std::string, int> labels;
    std::vector<Scene> scenes;
    std::vector<TimelineChild> children;  // bottom to top
};

class MovieClip : public Sprite {
public:
    using FrameScript = std::function<void(MovieClip&)>;

    MovieClip();
    ~MovieClip() override;

    // Installs the timeline and builds frame 1 (no frame script runs).
    void setTimeline(std::shared_ptr<const Timeline> timeline);
    const Timeline* timeline() const { return timeline_.get(); }

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return timeline_ ? timeline_->totalFrames : 1; }
    // The label of the current frame or the closest one before it ("" when none).
    std::string currentLabel() const;
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    // Frame within a named scene ("mainScene").
    void gotoAndStop(int frame, const std::string& scene);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

    // A script run whenever `frame` is entered (by play or goto).
    void addFrameScript(int frame, FrameScript script);

    // Called by the library after the instance's frame 1 exists (code behind a library symbol sets
    // itself up here: its timeline children are present).
    virtual void constructed() {}

    // Runs the scripts of the current frame (the library calls it once an instance is constructed).
    void runCurrentFrameScripts();
    // Advances a playing clip by one frame; the frame loop calls it for every clip on the stage.
    void advancePlayhead();

protected:
    void childRemoved(DisplayObject* child) override;

private:
    int resolveLabel(const std::string& label) const;
    void enterFrame(int frame, bool runScript);
    void buildFrame(int frame);

    std::shared_ptr<const Timeline> timeline_;
    int currentFrame_ = 1;
    bool playing_ = true;
    // Timeline child index -> the object made for it (while present).
    std::map<int, std::weak_ptr<DisplayObject>> placed_;
    std::map<int, std::vector<FrameScript>> scripts_;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

// Advances every playing clip under root, parents first.
void advanceTimelines(DisplayObject& root);

}  // namespace platform
