#include "game/LeaveUi.h"

#include "game/Main.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "promotion/QuillFen.h"

namespace game {

using promotion::QuillFen;

std::shared_ptr<LeaveUi> LeaveUi::create(platform::Stage* stage, std::weak_ptr<Main> host, int width, int height) {
    auto ui = platform::Library::current().createAs<LeaveUi>("LeaveUi");
    if (!ui) throw platform::LibraryError("LeaveUi must be the leave/resume overlay");
    // setUp is a separate step because it calls shared_from_this, which needs the object to be
    // owned by a shared pointer already.
    ui->setUp(stage, std::move(host), width, height);
    return ui;
}

void LeaveUi::setUp(platform::Stage* stage, std::weak_ptr<Main> host, int width, int height) {
    name = "leaveui";
    host_ = std::move(host);
    stage_ = stage;
    if (stage) {
        stageWidth_ = stage->stageWidth();
        stageHeight_ = stage->stageHeight();
    }
    if (width == 0 && height == 0) {
        width = static_cast<int>(stageWidth_ * 0.95);
        height = static_cast<int>(width * DESIGN_HEIGHT / DESIGN_WIDTH);
    } else if (height == 0) {
        height = static_cast<int>(width * DESIGN_HEIGHT / DESIGN_WIDTH);
    } else if (width == 0) {
        width = static_cast<int>(DESIGN_WIDTH * height / DESIGN_HEIGHT);
    }
    width_ = width;
    height_ = height;

    resume_ui_ = getChildByName("resume_ui");
    leave_ui_ = getChildByName("leave_ui");
    if (!resume_ui_ || !leave_ui_) throw platform::LibraryError("LeaveUi needs resume_ui and leave_ui");
    for (auto& panel : {resume_ui_, leave_ui_}) {
        // The panels are drawn at the design size (their dimming reaches past it, to the stage's edges).
        panel->setScaleX(widthRatio());
        panel->setScaleY(heightRatio());
        if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(panel.get())) c->buttonMode = true;
    }
    for (auto& panel : {resume_ui_, leave_ui_}) {
        auto* c = dynamic_cast<platform::DisplayObjectContainer*>(panel.get());
        if (!c) continue;
        const bool leave = panel == leave_ui_;
        for (auto& child : c->children()) {
            if (child->name == "bannerPlace") {
                bannerPlaces_.push_back(child);
            } else if (child->name != "dim" && child->name != "card") {
                const bool answer = leave && (child->name == "leaveui_yes" || child->name == "leaveui_no");
                const bool question = leave && child->name == "txt";
                double y = child->y();
                content_.push_back({child, y,
                                    y + (question ? BANNER_QUESTION_DROP : answer ? BANNER_ANSWER_DROP : 0),
                                    answer ? BANNER_ANSWER_SCALE : 1.0});
            }
        }
    }
    std::weak_ptr<LeaveUi> weak = std::static_pointer_cast<LeaveUi>(shared_from_this());
    auto guarded = [weak](void (LeaveUi::*fn)()) {
        return [weak, fn](platform::Event&) {
            if (auto self = weak.lock()) (self.get()->*fn)();
        };
    };
    resume_ui_->addEventListener(platform::MouseEvent::CLICK, guarded(&LeaveUi::resume));
    auto* leave = dynamic_cast<platform::DisplayObjectContainer*>(leave_ui_.get());
    auto yes = leave ? leave->getChildByName("leaveui_yes") : nullptr;
    auto no = leave ? leave->getChildByName("leaveui_no") : nullptr;
    if (!yes || !no) throw platform::LibraryError("leave_ui needs leaveui_yes and leaveui_no");
    // Quitting goes through the application's exit, so the stores are written out and the host
    // closes its window and ends with code 0.
    yes->addEventListener(platform::MouseEvent::MOUSE_DOWN, [](platform::Event&) {
        platform::Context::current().app().exit();
    });
    no->addEventListener(platform::MouseEvent::MOUSE_DOWN, guarded(&LeaveUi::leaveNo));
    writeWords();

    auto& app = platform::Context::current().app();
    backgroundMode = !app.active();
    onKey_ = app.addEventListener(platform::KeyboardEvent::KEY_DOWN, [weak](platform::Event& e) {
        if (auto self = weak.lock()) self->keyDown(e);
    });
    onDeactivate_ = app.addEventListener(platform::Event::DEACTIVATE, guarded(&LeaveUi::deactivated));
    onActivate_ = app.addEventListener(platform::Event::ACTIVATE, [weak](platform::Event&) {
        if (auto self = weak.lock()) self->backgroundMode = false;
    });
    onExiting_ = app.addEventListener(platform::Event::EXITING, [weak](platform::Event&) {
        if (auto self = weak.lock()) self->activateSound(false);
    });

    setVisible(false);
    addEventListener(platform::Event::ADDED_TO_STAGE, guarded(&LeaveUi::addedToStage));
    addEventListener(platform::Event::REMOVED_FROM_STAGE, guarded(&LeaveUi::removedFromStage));
}

LeaveUi::~LeaveUi() {
    // At shutdown the context may already be gone, and then there is no application to unregister
    // from.
    if (!platform::Context::exists()) return;
    auto& app = platform::Context::current().app();
    for (auto id : {onKey_, onDeactivate_, onActivate_, onExiting_})
        if (id) app.removeEventListener(id);
}

void LeaveUi::writeWords() {
    auto& words = localization::LocalizationGAMETITLE::INS();
    using W = localization::LocalizationGAMETITLE;
    if (auto* leave = dynamic_cast<platform::DisplayObjectContainer*>(leave_ui_.get())) {
        words.writeInto(*leave, "txt", W::IDS_TR_LEAVE_GAME);
        words.writeInto(*leave, "leaveui_yes.txt", W::IDS_TR_YES);
        words.writeInto(*leave, "leaveui_no.txt", W::IDS_TR_NO);
    }
    if (auto* resume = dynamic_cast<platform::DisplayObjectContainer*>(resume_ui_.get()))
        words.writeInto(*resume, "txt", W::IDS_TR_TAP_TO_PLAY);
}

void LeaveUi::addedToStage() {
    setVisible(true);
    setPosition((stageWidth_ - width_) / 2.0, (stageHeight_ - height_) / 2.0);
    double wr = widthRatio(), hr = heightRatio();
    bool banner = QuillFen::show("horizontal", 206 * wr, 300 * hr, 386 * wr, 148 * hr, *this,
                                 20 * (386.0 / 780) * wr, 20 * (148.0 / 300) * hr, 742 * (386.0 / 780) * wr,
                                 264 * (148.0 / 300) * hr, 242 * (386.0 / 780) * wr);
    layOutForBanner(banner);
    adBanner(false);
}

void LeaveUi::layOutForBanner(bool banner) {
    for (auto& place : bannerPlaces_) place->setVisible(banner);
    for (auto& p : content_) {
        p.part->setY(banner ? p.bannerY : p.y + NO_BANNER_DROP);
        const double scale = banner ? p.bannerScale : 1.0;
        p.part->setScaleX(scale);
        p.part->setScaleY(scale);
    }
}

void LeaveUi::removedFromStage() {
    setVisible(false);
    adBanner(true);
}

void LeaveUi::deactivated() {
    backgroundMode = true;
    auto host = host_.lock();
    bool preloaderActive = host && host->preloaderActive;
    bool quillfenInterstitial = host && host->quillfenInterstitial;
    if (!preloaderActive && !quillfenInterstitial) {
        raiseResume();
    } else if (host) {
        // An expected trip skips the panel, never the sound stop. What asked for the trip brings
        // the sound back: the answer of the interstitial asked for, the return from a promotion
        // click; else (the trip from a house interstitial on screen) the return itself.
        if (preloaderActive || host->QuillFenOutClick) host->activateSound(false);
        else host->activateSoundOnReturn();
    }
    // One expected deactivation is used up.
    if (quillfenInterstitial) host->quillfenInterstitial = false;
}

void LeaveUi::keyDown(platform::Event& e) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
    if (!key) return;
    switch (key->key) {
        case platform::Key::Back:
            // This suppresses the default handling of Back, so that the key leads only to the
            // leave question.
            e.preventDefault();
            showLeave();
            break;
        case platform::Key::Menu: showLeave(); break;
        case platform::Key::Search: break;
        case platform::Key::Other: activateSound(false); break;
    }
}

void LeaveUi::putOnTop() {
    // A panel takes the whole screen: an item the pointer holds stays where it is, not carried
    // under the panel and dropped wherever the next release lands.
    if (auto host = host_.lock()) host->letGoOfItem();
    if (!stage_) return;
    stage_->addChild(shared_from_this());
    // Already on the stage, it may have been hidden with the game beneath a house interstitial
    // that came up over an open panel: above everything, it shows again.
    setVisible(true);
}

void LeaveUi::raiseResume() {
    activateSound(false);
    putOnTop();
    dispatchEvent(EVENT_RESUME_OPEN);
    // The two panels share one overlay, so showing one must hide the other: a deactivation during
    // the leave question replaces it with the resume panel.
    leave_ui_->setVisible(false);
    resume_ui_->setVisible(true);
    resumeOn = true;
}

void LeaveUi::resume() {
    // A tap that reaches the panel while the app is in the background is no player's: the panel
    // stays for the tap after the return, and the music with it.
    if (!platform::Context::current().app().active()) return;
    dispatchEvent(EVENT_RESUME_CLOSE);
    resume_ui_->setVisible(false);
    if (auto* p = parent()) p->removeChild(this);
    resumeOn = false;
    activateSound(true);
}

void LeaveUi::showLeave() {
    putOnTop();
    dispatchEvent(EVENT_LEAVE_OPEN);
    leave_ui_->setVisible(true);
    resume_ui_->setVisible(false);
    resumeOn = false;
}

void LeaveUi::leaveNo() {
    // Removal is all it takes to close the question, because removedFromStage hides the overlay
    // and restores the banner.
    if (auto* p = parent()) p->removeChild(this);
    resumeOn = false;
}

void LeaveUi::activateSound(bool on) {
    if (auto host = host_.lock()) host->activateSound(on);
}

void LeaveUi::adBanner(bool visible) {
    auto host = host_.lock();
    // The banner is touched only when the host has one and it reports support on this device.
    if (host && host->adMob && host->adMob->isSupported()) host->adMob->setVisibility(visible);
}

}  // namespace game
