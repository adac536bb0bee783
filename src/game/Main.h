#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/BasicDoneBar.h"
#include "ads/AdMobAsV3.h"
#include "ads/RateBoxExample.h"
#include "game/LeaveUi.h"
#include "game/RoomKeeper.h"
#include "platform/core/Runtime.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/MovieClip.h"

namespace platform {
class SvgDocument;
}

namespace game {

// The main timeline: start-up and the preloader (frame 1), the title (2), the room chooser (3), the
// two room editors (4, 5) and the show screen (6), every move between them with its advertising
// hooks, and the game's answers to the promotion facade's events. It owns the two rooms' item layers
// and category bar sets for the whole run.
class Main : public platform::MovieClip {
public:
    // Class-wide slots the editor reads (per application context).
    // The current room's item class: "Mc1" or "Mc2".
    static std::string& McClass();
    // The current room's item layer.
    static std::weak_ptr<platform::DisplayObjectContainer>& dMc();
    // The current room's drop zone.
    static std::weak_ptr<platform::DisplayObject>& hotMc();

    std::unique_ptr<ads::AdMobAsV3> adMob;
    std::unique_ptr<ads::RateBoxExample> rateBox;
    // Title visits so far.
    int countPlay = 0;
    std::shared_ptr<LeaveUi> leaveui;
    bool quillfenInterstitial = false;
    bool QuillFenOutClick = false;
    bool preloaderActive = false;
    int interstitialSkip = 0;
    double totalFrameToLoad = 0, frameLoaded = 0, percentage = 0;
    int delaycount = 5;
    std::unique_ptr<platform::Timer> timerPreloader, intervalWaitLoadGame;
    int step = 1;
    std::function<void()> nextCall;
    int admobCounter = 0;
    int chartboostCounter = 0;
    std::shared_ptr<platform::Sprite> d1Mc, d2Mc;
    // Reads both rooms back at game start and writes them as they change (game/RoomKeeper.h).
    std::unique_ptr<RoomKeeper> roomKeeper;
    std::shared_ptr<BasicDoneBar1> bar1;
    std::shared_ptr<BasicDoneBar2> bar2;
    std::shared_ptr<platform::DisplayObjectContainer> dpMc, barMc;

    static constexpr double kBarsInX = 18, kBarsOutX = -382, kBarsY = 90;
    static constexpr double kPanelInX = 1193, kPanelOutX = 1593;
    static constexpr double kShowButtonsOutX = 1504;

    void constructed() override;

    // Starts the music when on and past the preloader with the speaker on; otherwise stops every sound.
    // Never while the app is in the background or the resume panel stands: asked for in the
    // background, the music comes back with the app (unless the resume panel stands by then).
    void activateSound(bool on);
    // Stops every sound now; the music comes back with the app, as it would after the trip to the
    // background that is expected now (a store visit from a house interstitial).
    void activateSoundOnReturn();
    // Starts the game: the title screen.
    void init();
    // The title's play button.
    void goTwoEvt();
    // Opens the more-games screen; a given click stops travelling.
    void btnLinkHandler(platform::MouseEvent* click);
    // Takes the highlight off the current item, which stays current.
    void removeFileter();
    // Ends a drag in progress, leaving the held item where it is: at every screen change, and when
    // the leave/resume overlay takes the screen.
    void letGoOfItem();
    // Every move between screens after the title: runs `step`, after an interstitial every so often.
    void loadLoopMc(std::function<void()> step);
    // The same, once the screen's slide-out has run; the leaving screen's buttons go dead at once.
    void loadLoopMcAfterSlide(std::function<void(Main&)> step);

private:
    std::weak_ptr<Main> self();
    // Wraps a callback so it does nothing once the main timeline is gone.
    std::function<void()> guarded(std::function<void(Main&)> fn);
    // The two category bar sets hold the art of every item: they are made after the preloader's
    // first frame has been shown, their art read a few files a frame so that no frame stalls for
    // long. makeBars() finishes at once whatever is left (at game start at the latest).
    void prepareBars();
    void makeBars();
    void progressing();
    void doLoadGame();
    void titleEntry();
    // An interstitial could come: ads are supported and the run's limit is not reached. Otherwise a
    // scene change goes on at once instead of three seconds of loading screen for no ad.
    bool adPossible() const;
    void requestInterstitial(std::function<void()> answered);
    void stopListeningToAd();
    void playGameHd();
    void runNextCall();

    void showChooser();
    void showChooserOverRoom();
    // The deep shade that makes a room behind the chooser read as out of play.
    void showChooserShade(bool overRoom);
    void setChooserCallbacks();
    void enterRoom(int room);
    void wireSidePanel();
    void slideRoomOut();
    // The reset button: asks first (game/ResetAsk.h).
    void resetRoom();
    void showScreen();
    void slideShowButtons(double x);
    void callChartboostTimer();

    void listenToPromotion();
    void outClick(platform::Event& e);
    void runOnNextActivate();
    void quillfenOnActivate();
    void returnedToForeground();

    // Clicks wired for the current screen; replaced on every room or show-screen entry, since the
    // same panel instance stays across room entries.
    struct Wire {
        std::weak_ptr<platform::DisplayObject> target;
        platform::ListenerId id;
    };
    void wire(const platform::DisplayObjectPtr& button, std::function<void(platform::MouseEvent&)> fn, bool hand = true);
    void unwireAll();
    std::vector<Wire> wires_;

    std::vector<std::string> barArt_;  // to read
    std::vector<std::shared_ptr<platform::SvgDocument>> barArtRead_;
    std::size_t barArtComing_ = 0;  // files being read on helper threads
    platform::ListenerId preparingBars_ = 0;
    platform::ListenerId progressing_ = 0;
    platform::ListenerId adDismissed_ = 0, adFailed_ = 0;
    platform::ListenerId activateOnce_ = 0;
    bool musicOnReturn_ = false;
    // From the house interstitial's impression to its dismissal.
    bool houseInterstitialUp_ = false;
};

}  // namespace game
