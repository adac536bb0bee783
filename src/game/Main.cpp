#include "game/Main.h"


#include "Settings.h"
#include "game/BackSoundSpeaker.h"
#include "game/BasicMC.h"
#include "game/ColorBar.h"
#include "game/ResetAsk.h"
#include "game/Room.h"
#include "game/RoomPicture.h"
#include "game/ScreensAhead.h"
#include "game/SelectBar.h"
#include "game/TimelineClips.h"
#include "game/Voice.h"
#include "game/ConsentGate.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/media/Sound.h"
#include "platform/tween/Tween.h"
#include "promotion/QuillFen.h"

namespace game {

using promotion::QuillFen;

namespace {
// One instance exists per application context. The layer and the zone are held weakly, so these
// slots keep no display object alive and a reader must lock them and allow for null.
struct MainSlots {
    std::string McClass;
    std::weak_ptr<platform::DisplayObjectContainer> dMc;
    std::weak_ptr<platform::DisplayObject> hotMc;
};
MainSlots& slots() { return platform::Context::current().single<MainSlots>(); }

void slideX(const platform::DisplayObjectPtr& obj, double x, std::function<void()> done = {}) {
    if (!obj) return;
    platform::TweenVars v;
    v.x = x;
    v.onComplete = std::move(done);
    platform::Tween::to(obj, 1.0, v);
}

// A button blind to the pointer lets a press through to what lies beneath it.
void takePresses(const platform::DisplayObjectPtr& obj, bool on) {
    if (!obj) return;
    obj->mouseEnabled = on;
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(obj.get())) c->mouseChildren = on;
}

// The show screen's buttons and where each stands once slid in.
constexpr struct {
    const char* name;
    double x;
} kShowButtons[] = {{"savePictureBtn", 945}, {"moreBtn", 1035}, {"replayBtn", 1125}, {"showPrevBtn", 1215}};

void showIf(const platform::DisplayObjectPtr& obj, bool visible) {
    if (obj) obj->setVisible(visible);
}

// Used in both directions: the pause before a new screen's controls slide in, and the time a
// leaving screen gets before its scene change starts.
constexpr double kSlideDelayMs = 500;
}  // namespace

std::string& Main::McClass() { return slots().McClass; }
std::weak_ptr<platform::DisplayObjectContainer>& Main::dMc() { return slots().dMc; }
std::weak_ptr<platform::DisplayObject>& Main::hotMc() { return slots().hotMc; }

// Needs a shared_ptr to own the timeline already. constructed() relies on that too, since it calls
// this for the overlay and the promotion listeners.
std::weak_ptr<Main> Main::self() { return std::static_pointer_cast<Main>(shared_from_this()); }

// The lock is held while fn runs, so the timeline cannot be destroyed halfway through the
// callback.
std::function<void()> Main::guarded(std::function<void(Main&)> fn) {
    return [weak = self(), fn = std::move(fn)] {
        if (auto m = weak.lock()) fn(*m);
    };
}

// ---- start-up (frame 1) ----

void Main::constructed() {
    d1Mc = std::make_shared<platform::Sprite>();
    d1Mc->name = "d1Mc";
    d2Mc = std::make_shared<platform::Sprite>();
    d2Mc->name = "d2Mc";
    Room::attach(1, "Mc1", d1Mc);
    Room::attach(2, "Mc2", d2Mc);
    roomKeeper = std::make_unique<RoomKeeper>();
    auto& library = platform::Library::current();
    for (const char* set : {"BasicDoneBar1", "BasicDoneBar2"}) {
        if (!library.hasSymbol(set)) throw platform::LibraryError(std::string("no library symbol ") + set);
        for (auto& file : library.artFiles(set)) barArt_.push_back(file);
    }
    // The first frame's listeners run after the preloader's first frame has been shown.
    preparingBars_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { prepareBars(); });

    stop();
    // The language is chosen before the first request, which asks the consent service in it.
    localization::LocalizationGAMETITLE::INS();
    addChild(ConsentGate::start());
    platform::Stage* stage = platform::currentStage();
    int stageWidth = stage ? stage->stageWidth() : 1280, stageHeight = stage ? stage->stageHeight() : 768;
    adMob = std::make_unique<ads::AdMobAsV3>(stage, settings::kAdmobAndroidBanner, settings::kAdmobAndroidInterstitial,
                                        settings::kAdmobIosBanner, settings::kAdmobIosInterstitial, stageWidth,
                                        stageHeight, false, false);
    QuillFen::init(*this, settings::kGameKey);
    quillfenInterstitial = false;
    listenToPromotion();
    QuillFenOutClick = false;
    if (adMob->isSupported() && !rateBox) {
        countPlay = 0;
        if (platform::Context::current().app().device.manufacturer.find("Android") != std::string::npos) {
            platform::log("[rating] android enabled");
            rateBox = std::make_unique<ads::RateBoxExample>();
        } else {
            rateBox = std::make_unique<ads::RateBoxExample>("");
            rateBox->enableInlineStoreView();
        }
    }
    if (stage) {
        stage->align = platform::StageAlign::TopLeft;
        stage->scaleMode = platform::StageScaleMode::ExactFit;
        stage->displayState = platform::StageDisplayState::FullScreenInteractive;
    }
    progressing_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { progressing(); });
    totalFrameToLoad = frameLoaded = percentage = 0;
    delaycount = 5;
    if (auto bc = child<platform::MovieClip>("bar_content")) {
        if (auto txt = bc->child<platform::TextField>("Loader_txt")) txt->setText("");
        if (auto lb = bc->child<platform::DisplayObjectContainer>("loadbar"))
            if (auto bar = lb->getChildByName("bar")) bar->setScaleX(0);
    }
    interstitialSkip = 0;
    preloaderActive = true;
    timerPreloader = std::make_unique<platform::Timer>(5000, 1);
    timerPreloader->addEventListener(platform::TimerEvent::TIMER, [this](platform::Event&) {
        preloaderActive = false;
        interstitialSkip = 1;
    });
    timerPreloader->start();
    leaveui = LeaveUi::create(stage, self());
    platform::Context::current().app().addEventListener(platform::Event::ACTIVATE, [weak = self()](platform::Event&) {
        if (auto m = weak.lock()) m->returnedToForeground();
    });
    if (auto bc = child<platform::MovieClip>("bar_content")) bc->gotoAndStop(2);
    addFrameScript(2, [](platform::MovieClip& m) { static_cast<Main&>(m).titleEntry(); });
}

void Main::prepareBars() {
    // Read and parsed on helper threads, not a few files a frame on this one; the bars are made once
    // every file has come, or at game start with what has not come read then.
    removeEventListener(preparingBars_);
    preparingBars_ = 0;
    barArtComing_ = barArt_.size();
    if (barArtComing_ == 0) return makeBars();
    auto& library = platform::Library::current();
    for (auto& file : barArt_)
        library.svgAhead(file, [weak = self()](std::shared_ptr<platform::SvgDocument> doc) {
            auto m = weak.lock();
            if (!m) return;
            // Held until the bar sets hold it. A file that cannot be read is named by their creation.
            if (doc && !m->bar1) m->barArtRead_.push_back(std::move(doc));
            if (--m->barArtComing_ == 0) m->makeBars();
        });
    barArt_.clear();
}

void Main::makeBars() {
    if (bar1) return;
    removeEventListener(preparingBars_);
    preparingBars_ = 0;
    barArt_.clear();
    auto& library = platform::Library::current();
    bar1 = library.createAs<BasicDoneBar1>("BasicDoneBar1");
    bar2 = library.createAs<BasicDoneBar2>("BasicDoneBar2");
    if (!bar1 || !bar2) throw platform::LibraryError("BasicDoneBar1/BasicDoneBar2 must be category bar sets");
    bar1->name = "bar1";
    bar2->name = "bar2";
    barArtRead_.clear();
}

void Main::progressing() {
    if (!ConsentGate::settled()) return;
    // A failure inside one step is dropped; the next frame tries again.
    try {
        QuillFen::initByEvent();
        totalFrameToLoad = double(platform::Runtime::current().frameRate()) * delaycount;
        frameLoaded += 1;
        percentage = frameLoaded / totalFrameToLoad;
        int whole = static_cast<int>(percentage * 100);
        if (auto bc = child<platform::MovieClip>("bar_content")) {
            if (auto txt = bc->child<platform::TextField>("Loader_txt")) txt->setText(std::to_string(whole) + "%");
            if (auto lb = bc->child<platform::DisplayObjectContainer>("loadbar"))
                if (auto bar = lb->getChildByName("bar")) bar->setScaleX(percentage);
        }
        if (whole >= 100) {
            removeEventListener(progressing_);
            progressing_ = 0;
            ScreensAhead::after(className, 1, 0);  // the full bar stands for a second
            intervalWaitLoadGame = std::make_unique<platform::Timer>(1000, 0);
            intervalWaitLoadGame->addEventListener(platform::TimerEvent::TIMER, [this](platform::Event&) { doLoadGame(); });
            intervalWaitLoadGame->start();
        }
    } catch (const std::exception& e) {
        platform::log(std::string("[Main] preloader step failed: ") + e.what());
    }
}

// An early return leaves the timer running, so the check repeats a second later. The title thus
// waits for the five-second hold, for the resume panel to close and for the app to be back in the
// foreground.
void Main::doLoadGame() {
    if (interstitialSkip != 1 || leaveui->resumeOn || leaveui->backgroundMode) return;
    preloaderActive = false;
    intervalWaitLoadGame->stop();
    init();
}

void Main::init() {
    makeBars();
    gotoAndStop(2, "mainScene");
    ScreensAhead::after(className, 2);
    if (auto loop = child<platform::MovieClip>("_loopMc")) {
        loop->addEventListener(TransitionClip::TRANSITION_MIDDLE, [this](platform::Event&) { runNextCall(); });
        std::weak_ptr<platform::MovieClip> weak = loop;
        loop->addEventListener(TransitionClip::TRANSITION_COMPLETE, [weak](platform::Event&) {
            if (auto l = weak.lock()) l->setVisible(false);
        });
        loop->setVisible(false);
        setChildIndex(loop.get(), numChildren() - 1);
    }
    if (BackSoundSpeaker::speakerIndex() == 1) Voice::startBackSound();
    roomKeeper->load();
    bar1->initStatus();
    bar2->initStatus();
    BasicMC::mc().reset();
}

void Main::titleEntry() {
    if (adMob->isSupported() && rateBox) {
        // The conditions are tested before the counter goes up, so this visit counts only towards
        // the next check.
        if (rateBox->areRatingConditionsMet() && !rateBox->didRateCurrentVersion()) rateBox->showRatingDialog();
        rateBox->incrementEventCounter();
    }
    countPlay += 1;
}

// ---- sound ----

void Main::activateSound(bool on) {
    musicOnReturn_ = false;
    if (on && currentFrame() != 1) {
        // No music in the background, nor under the resume panel (its tap brings the music back).
        // Asked for in the background without the panel, it comes back with the app.
        bool inBackground = !platform::Context::current().app().active();
        if (inBackground || (leaveui && leaveui->resumeOn)) {
            musicOnReturn_ = inBackground && !(leaveui && leaveui->resumeOn);
            platform::SoundMixer::stopAll();
            return;
        }
        // Two ways back may meet (a promotion return, an answered interstitial): one music.
        if (auto playing = Voice::backVoiceCH(); playing && playing->playing()) return;
        auto speaker = child<platform::MovieClip>("backSpeaker");
        if (speaker && speaker->currentFrame() == 1) Voice::startBackSound();
        return;
    }
    platform::SoundMixer::stopAll();
}

void Main::activateSoundOnReturn() {
    activateSound(false);
    musicOnReturn_ = true;
}

void Main::returnedToForeground() {
    if (!musicOnReturn_) return;
    // A resume panel raised meanwhile keeps the music for its tap.
    activateSound(!leaveui->resumeOn);
}

// ---- scene changes ----

void Main::stopListeningToAd() {
    // An id of 0 means nothing is registered, so a repeated call does nothing.
    if (adDismissed_) adMob->removeEventListener(adDismissed_);
    if (adFailed_) adMob->removeEventListener(adFailed_);
    adDismissed_ = adFailed_ = 0;
}

void Main::requestInterstitial(std::function<void()> answered) {
    // Never two full-screen ads at once: under a house interstitial the step goes on without one.
    if (houseInterstitialUp_) {
        answered();
        return;
    }
    activateSound(false);
    preloaderActive = true;
    // A request made while another waits (a second tap on play) replaces it: the one answer then
    // runs the latest step once, and no listener outlives its request to act on a later ad.
    stopListeningToAd();
    auto done = [this, answered](platform::Event&) {
        stopListeningToAd();
        preloaderActive = false;
        activateSound(true);
        answered();
    };
    adDismissed_ = adMob->addEventListener(ads::AdMobAsV3::SCREEN_DISMISSED, done);
    adFailed_ = adMob->addEventListener(ads::AdMobAsV3::FAILED_LOAD, done);
    adMob->showInterstitialAd(true);
}

void Main::loadLoopMc(std::function<void()> stepFn) {
    nextCall = std::move(stepFn);
    int n = admobCounter < 4 ? 4 : 8;
    admobCounter += 1;
    if (adPossible() && admobCounter % n == 0) requestInterstitial([this] { runNextCall(); });
    else runNextCall();
}

void Main::loadLoopMcAfterSlide(std::function<void(Main&)> stepFn) {
    // The screen is on its way out: its buttons take no second tap, which would make a second scene
    // change (its step run twice, an interstitial asked for early). The next screen wires its own.
    unwireAll();
    // Guarded twice: once for the timeout, and again for the step, which may wait much longer for
    // an ad to be answered.
    platform::setTimeout(guarded([stepFn](Main& m) { m.loadLoopMc(m.guarded(stepFn)); }), kSlideDelayMs);
}

void Main::runNextCall() {
    // Copied: the step may start another scene change, which replaces nextCall.
    auto call = nextCall;
    if (call) call();
}

bool Main::adPossible() const {
    using ads::AdMobAsV3;
    return adMob->isSupported() && AdMobAsV3::interstialShowedUp() < AdMobAsV3::interstialShowedUpMax();
}

void Main::goTwoEvt() {
    if (adPossible()) requestInterstitial([this] { playGameHd(); });
    else playGameHd();
}

void Main::playGameHd() {
    Voice::clickBtnSound();
    loadLoopMc(guarded([](Main& m) { m.showChooser(); }));
}

void Main::btnLinkHandler(platform::MouseEvent* click) {
    if (click) click->stopPropagation();
    // The banner stays hidden until the MOREAPPS_DISMISSED listener shows it again.
    adMob->setVisibility(false);
    QuillFen::showMoreGamesApp(*this);
}

void Main::removeFileter() {
    if (auto& mc = BasicMC::mc()) mc->removeFileter();
}

// ---- room chooser ----

void Main::letGoOfItem() {
    if (auto& mc = BasicMC::mc()) mc->letGo();
}

void Main::showChooser() {
    letGoOfItem();
    gotoAndStop(3);
    ScreensAhead::after(className, 3);
    showChooserShade(false);
    setChooserCallbacks();
    showIf(getChildByName("loadMc"), false);
}

// Stays on the room's frame and reveals the chooser that enterRoom() hid, so the room remains
// visible behind the shade.
void Main::showChooserOverRoom() {
    letGoOfItem();
    showIf(getChildByName("selectBar"), true);
    showChooserShade(true);
    setChooserCallbacks();
}

void Main::showChooserShade(bool overRoom) {
    if (auto chooser = child<SelectBar>("selectBar")) showIf(chooser->getChildByName("shadeMc"), overRoom);
}

void Main::setChooserCallbacks() {
    auto chooser = child<SelectBar>("selectBar");
    if (!chooser) return;
    // A pick goes through loadLoopMc() and so counts towards the next interstitial. The inner
    // guard covers the wait for that ad.
    chooser->d1Call = guarded([](Main& m) { m.loadLoopMc(m.guarded([](Main& mm) { mm.enterRoom(1); })); });
    chooser->d2Call = guarded([](Main& m) { m.loadLoopMc(m.guarded([](Main& mm) { mm.enterRoom(2); })); });
}

// ---- rooms ----

void Main::enterRoom(int room) {
    bool first = room == 1;
    letGoOfItem();
    gotoAndStop(first ? 4 : 5);
    ScreensAhead::after(className, currentFrame());
    showIf(getChildByName("selectBar"), false);
    dMc() = first ? d1Mc : d2Mc;
    // An item of the other room stops being current: the bars would act on it unseen.
    if (auto& mc = BasicMC::mc(); mc && mc->parent() != dMc().lock().get()) {
        mc->removeFileter();
        mc.reset();
    }
    step = room;
    d1Mc->setVisible(first);
    showIf(getChildByName("backMc"), first);
    bar1->setVisible(first);
    d2Mc->setVisible(!first);
    showIf(getChildByName("backMc2"), !first);
    bar2->setVisible(!first);
    setChooserCallbacks();

    auto zone = getChildByName("_hotMc");
    hotMc() = zone;
    dpMc = child<platform::DisplayObjectContainer>("_dpMc");
    barMc = child<platform::DisplayObjectContainer>("_barMc");
    if (zone) {
        zone->setAlpha(0);
        zone->mouseEnabled = false;
        if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(zone.get())) c->mouseChildren = false;
    }
    if (dpMc) {
        dpMc->addChild(d1Mc);
        dpMc->addChild(d2Mc);
    }
    if (barMc) {
        barMc->addChild(bar1);
        barMc->addChild(bar2);
    }
    bar1->setY(kBarsY);
    bar2->setY(kBarsY);
    platform::Stage* stage = platform::currentStage();
    double cx = stage ? stage->stageWidth() / 2.0 : 640, cy = stage ? stage->stageHeight() / 2.0 : 384;
    for (auto& layer : {d1Mc, d2Mc}) {
        layer->mouseEnabled = true;
        layer->mouseChildren = true;
        layer->setPosition(cx, cy);
    }

    unwireAll();
    wireSidePanel();
    showIf(getChildByName("loadMc"), false);
    McClass() = first ? "Mc1" : "Mc2";
    wire(getChildByName(first ? "backMc" : "backMc2"), [this](platform::MouseEvent&) { removeFileter(); }, false);

    auto bars = first ? std::static_pointer_cast<platform::DisplayObjectContainer>(bar1)
                      : std::static_pointer_cast<platform::DisplayObjectContainer>(bar2);
    auto panel = getChildByName("s");
    bars->mouseChildren = true;
    bars->setX(kBarsOutX);
    if (panel) panel->setX(kPanelOutX);
    std::weak_ptr<platform::DisplayObject> weakBars = bars, weakPanel = panel;
    platform::setTimeout([weakBars, weakPanel] {
        slideX(weakBars.lock(), kBarsInX);
        slideX(weakPanel.lock(), kPanelInX);
    }, kSlideDelayMs);
}

// Each part of the panel may be absent: wire() skips a null button, and the color bar accepts a
// null indicator here.
void Main::wireSidePanel() {
    auto panel = child<platform::DisplayObjectContainer>("s");
    if (!panel) return;
    std::shared_ptr<ColorBar> colors;
    if (auto holder = panel->child<platform::DisplayObjectContainer>("colorBar")) colors = holder->child<ColorBar>("seBan");
    if (colors) {
        auto indicator = panel->child<platform::DisplayObjectContainer>("cMc");
        colors->setIndicator(indicator ? indicator->getChildByName("mc") : nullptr);
    }
    wire(panel->getChildByName("moreBtn"), [this](platform::MouseEvent& e) { btnLinkHandler(&e); });
    wire(panel->getChildByName("showBtn"), [this](platform::MouseEvent&) {
        Voice::clickBtnSound();
        slideRoomOut();
        loadLoopMcAfterSlide([](Main& m) { m.showScreen(); });
    });
    // Held weakly so that the button's listener does not keep the color bar alive.
    std::weak_ptr<ColorBar> weakColors = colors;
    wire(panel->getChildByName("resetMcBtn"), [weakColors](platform::MouseEvent&) {
        if (auto c = weakColors.lock()) c->resetColor();
    });
    wire(panel->getChildByName("prevBtn"), [this](platform::MouseEvent&) {
        slideRoomOut();
        loadLoopMcAfterSlide([](Main& m) { m.showChooserOverRoom(); });
    });
    wire(panel->getChildByName("resetBtn"), [this](platform::MouseEvent&) { resetRoom(); });
}

void Main::slideRoomOut() {
    auto bars = step == 1 ? std::static_pointer_cast<platform::DisplayObjectContainer>(bar1)
                          : std::static_pointer_cast<platform::DisplayObjectContainer>(bar2);
    // A thumbnail pressed on the way out would drop an unplaced item into the finished room.
    bars->mouseChildren = false;
    slideX(bars, kBarsOutX);
    slideX(getChildByName("s"), kPanelOutX);
}

void Main::resetRoom() {
    if (auto* room = Room::current()) ResetAsk::ask(*this, *room);
}

// ---- show screen ----

void Main::showScreen() {
    letGoOfItem();
    gotoAndStop(6);
    ScreensAhead::after(className, 6);
    bool first = step == 1;
    auto shown = first ? d1Mc : d2Mc, other = first ? d2Mc : d1Mc;
    other->setVisible(false);
    showIf(getChildByName(first ? "backMc2" : "backMc"), false);
    shown->mouseEnabled = false;
    shown->mouseChildren = false;
    removeFileter();
    bar1->setVisible(false);
    bar2->setVisible(false);

    unwireAll();
    wire(getChildByName("moreBtn"), [this](platform::MouseEvent&) {
        Voice::clickBtnSound();
        btnLinkHandler(nullptr);
    });
    wire(getChildByName("replayBtn"), [this](platform::MouseEvent&) {
        Voice::clickBtnSound();
        slideShowButtons(kShowButtonsOutX);
        loadLoopMcAfterSlide([](Main& m) { m.showChooser(); });
    });
    wire(getChildByName("showPrevBtn"), [this](platform::MouseEvent&) {
        slideShowButtons(kShowButtonsOutX);
        loadLoopMcAfterSlide([](Main& m) { m.enterRoom(m.step); });
    });
    wire(getChildByName("savePictureBtn"), [this](platform::MouseEvent&) {
        std::vector<std::string> buttons{"backSpeaker"};
        for (auto& b : kShowButtons) buttons.push_back(b.name);
        RoomPicture::take(*this, buttons);
    });

    // A button takes presses once it stands in its place: while the row slides in, a press meant
    // for one button would land on another passing under the finger.
    for (auto& b : kShowButtons) {
        auto button = getChildByName(b.name);
        if (!button) continue;
        button->setX(kShowButtonsOutX);
        takePresses(button, false);
    }
    platform::setTimeout(guarded([](Main& m) {
                             for (auto& b : kShowButtons) {
                                 std::weak_ptr<platform::DisplayObject> button = m.getChildByName(b.name);
                                 slideX(button.lock(), b.x, [button] { takePresses(button.lock(), true); });
                             }
                         }),
                         kSlideDelayMs);
    // Not cancelled by leaving the screen: it fires over whatever screen is shown by then.
    platform::setTimeout(guarded([](Main& m) { m.callChartboostTimer(); }), 2000);
}

void Main::slideShowButtons(double x) {
    for (auto& b : kShowButtons) slideX(getChildByName(b.name), x);
}

void Main::callChartboostTimer() {
    // An interstitial asked for meanwhile (the screen was left at once) has the screen: this visit's
    // house interstitial is skipped, not stacked under it.
    if (chartboostCounter % 3 == 0 && !preloaderActive) {
        adMob->setVisibility(false);
        QuillFen::showInterstitialAds(*this);
    }
    chartboostCounter += 1;
}

// ---- promotion events ----

void Main::listenToPromotion() {
    auto& d = QuillFen::DISPACHER();
    auto on = [&](const char* type, std::function<void(Main&, platform::Event&)> fn) {
        d.addEventListener(
            type,
            [weak = self(), fn](platform::Event& e) {
                platform::log(" +[EVENT]:" + e.type());
                if (auto m = weak.lock()) fn(*m, e);
            },
            false, 10);
    };
    for (const char* type : {QuillFen::MOREAPPS_CLICKED, QuillFen::BANNER_CLICKED, QuillFen::INTERSTITIAL_CLICKED})
        on(type, [](Main& m, platform::Event& e) { m.outClick(e); });
    on(QuillFen::INTERSTITIAL_DISPLAYED, [](Main& m, platform::Event&) {
        m.houseInterstitialUp_ = true;
        m.quillfenInterstitial = true;
        m.runOnNextActivate();
    });
    on(QuillFen::MOREAPPS_DISMISSED, [](Main& m, platform::Event&) {
        if (m.QuillFenOutClick) {
            m.activateSound(true);
            m.QuillFenOutClick = false;
        }
        m.adMob->setVisibility(true);
    });
    on(QuillFen::INTERSTITIAL_DISMISSED, [](Main& m, platform::Event&) {
        m.houseInterstitialUp_ = false;
        m.QuillFenOutClick = false;
        m.adMob->setVisibility(true);
        m.quillfenInterstitial = false;
    });
}

// The click stops the sound, and the flag tells the next activation or the more-games dismissal to
// bring it back.
void Main::outClick(platform::Event&) {
    QuillFenOutClick = true;
    activateSound(false);
    quillfenInterstitial = true;
    runOnNextActivate();
}

void Main::runOnNextActivate() {
    // A nonzero id means a listener is already waiting, so a displayed interstitial that is then
    // clicked still registers just one.
    if (activateOnce_) return;
    activateOnce_ = platform::Context::current().app().addEventListener(
        platform::Event::ACTIVATE, [weak = self()](platform::Event&) {
            if (auto m = weak.lock()) m->quillfenOnActivate();
        });
}

void Main::quillfenOnActivate() {
    platform::Context::current().app().removeEventListener(activateOnce_);
    // Back to 0, or runOnNextActivate() would take the old listener as still waiting and add no
    // new one.
    activateOnce_ = 0;
    if (QuillFenOutClick) {
        // The sound stays off while the resume panel covers the game.
        if (!leaveui->resumeOn) activateSound(true);
        QuillFenOutClick = false;
    }
}

// ---- wiring ----

void Main::wire(const platform::DisplayObjectPtr& button, std::function<void(platform::MouseEvent&)> fn, bool hand) {
    // A null button is skipped, so screens may lack some of them. The rest are recorded with their
    // listener ids for unwireAll().
    if (!button) return;
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(button.get()); c && hand) c->buttonMode = true;
    auto id = button->addEventListener(platform::MouseEvent::CLICK, [fn](platform::Event& e) {
        if (auto* m = dynamic_cast<platform::MouseEvent*>(&e)) fn(*m);
    });
    wires_.push_back({button, id});
}

void Main::unwireAll() {
    // This can run inside one of the handlers it removes: a tap on showBtn gets here through
    // loadLoopMcAfterSlide(). Targets already destroyed are skipped.
    for (auto& w : wires_)
        if (auto t = w.target.lock()) t->removeEventListener(w.id);
    wires_.clear();
}

}  // namespace game
