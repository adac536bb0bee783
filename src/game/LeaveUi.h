#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"

namespace game {

class Main;

// The leave/resume overlay. An unexpected trip to the background stops the sound and leaves the
// resume panel over the game until the player taps it; the back and menu keys open the leave panel,
// whose yes quits the app. While a panel shows, the promotion banner sits inside the overlay and the
// ad banner is hidden. The library symbol "LeaveUi" holds the two panels, drawn at 800 x 480.
class LeaveUi : public platform::MovieClip {
public:
    static constexpr const char* EVENT_RESUME_OPEN = "LEAVEUI_RESUME_OPEN";
    static constexpr const char* EVENT_RESUME_CLOSE = "LEAVEUI_RESUME_CLOSE";
    static constexpr const char* EVENT_LEAVE_OPEN = "LEAVEUI_LEAVE_OPEN";
    static constexpr double DESIGN_WIDTH = 800, DESIGN_HEIGHT = 480;
    // A panel's content stands in the card's upper part, above the banner's place; without a
    // banner (offline on a first start, the consent forms still open) the place is hidden and the
    // content moves down by this much (design units) to the card's middle.
    static constexpr double NO_BANNER_DROP = 80;
    // Over a banner the leave panel's question would touch the card's dotted rim: it moves down by
    // this much and the two answers, smaller by this scale, fit between it and the banner.
    static constexpr double BANNER_QUESTION_DROP = 14, BANNER_ANSWER_SCALE = 0.88, BANNER_ANSWER_DROP = 2;

    // Width and height 0 take 95 % of the stage width at the design's proportions; one of them given
    // sets the other by the proportions. The host's flags are read and its sound and ad banner
    // switched while it lives.
    static std::shared_ptr<LeaveUi> create(platform::Stage* stage, std::weak_ptr<Main> host, int width = 0,
                                           int height = 0);
    ~LeaveUi() override;

    // The resume panel is the panel shown.
    bool resumeOn = false;
    // From a deactivation of the app until the next activation.
    bool backgroundMode = false;

    int overlayWidth() const { return width_; }
    int overlayHeight() const { return height_; }
    double widthRatio() const { return width_ / DESIGN_WIDTH; }
    double heightRatio() const { return height_ / DESIGN_HEIGHT; }

private:
    void setUp(platform::Stage* stage, std::weak_ptr<Main> host, int width, int height);
    // The panels' words, in the family's language.
    void writeWords();
    void addedToStage();
    void layOutForBanner(bool banner);
    void removedFromStage();
    void deactivated();
    void keyDown(platform::Event& e);
    void raiseResume();
    void resume();
    void showLeave();
    void leaveNo();
    void putOnTop();
    void activateSound(bool on);
    void adBanner(bool visible);

    std::weak_ptr<Main> host_;
    platform::Stage* stage_ = nullptr;  // the stage holds the main timeline and so outlives the overlay
    platform::DisplayObjectPtr resume_ui_, leave_ui_;
    std::vector<platform::DisplayObjectPtr> bannerPlaces_;
    struct Part {
        platform::DisplayObjectPtr part;
        double y;          // as the art has it
        double bannerY;    // over a banner
        double bannerScale;
    };
    std::vector<Part> content_;
    int width_ = 0, height_ = 0;
    int stageWidth_ = 1280, stageHeight_ = 768;
    platform::ListenerId onKey_ = 0, onDeactivate_ = 0, onActivate_ = 0, onExiting_ = 0;
};

}  // namespace game
