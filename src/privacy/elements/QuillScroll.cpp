#include "privacy/elements/QuillScroll.h"

#include <algorithm>

#include "localization/LocalizationGAMETITLE.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "privacy/LibraryClips.h"
#include "privacy/elements/PopupSupport.h"

namespace privacy {

QuillScroll::QuillScroll() {
    // Building waits for this event because shared_from_this cannot be used in a constructor.
    // ADDED bubbles up from children as well, hence the target check; built_ keeps a second adding
    // from building again.
    addEventListener(platform::Event::ADDED, [this](platform::Event& e) {
        if (e.target() == this && !built_) build();
    });
}

void QuillScroll::build() {
    built_ = true;
    setClip(libraryClip("McScroll"));
    auto self = shared_from_this();
    listenTo(self, platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) {
        if (_press != IDLE) return;  // a button press reaches the element too
        setPress(DRAGGING);
        _yMove = 0;
        _yl = pointerY();
    });
    for (auto [name, dir] : {std::pair{"btnUp", HOLD_UP}, std::pair{"btnDown", HOLD_DOWN}}) {
        auto button = mc->getChildByName(name);
        if (!button) continue;
        int d = dir;
        listenTo(button, platform::MouseEvent::MOUSE_DOWN, [this, d](platform::Event&) {
            _yMove = 0;
            setPress(d);
            step(d);
        });
    }
    _yearMax = currentYear();
    yearUser = _yearMax - ageAdult;
    draw(true);
    listenStage();
    if (!stageListener_) listenTo(self, platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { listenStage(); });
    // The app leaving the foreground ends a press, whose release may then never come: a held button
    // would go on turning the year while nobody watches.
    std::weak_ptr<QuillScroll> weak = std::static_pointer_cast<QuillScroll>(self);
    app_ = &platform::Context::current().app();
    deactivateListener_ = app_->addEventListener(platform::Event::DEACTIVATE, [weak](platform::Event&) {
        if (auto s = weak.lock()) s->setPress(IDLE);
    });
}

QuillScroll::~QuillScroll() { stopListeningToTheApp(); }

void QuillScroll::stopListeningToTheApp() {
    if (app_ && platform::Context::exists() && &platform::Context::current().app() == app_)
        app_->removeEventListener(deactivateListener_);
    app_ = nullptr;
    deactivateListener_ = 0;
}

void QuillScroll::listenStage() {
    auto* st = stage();
    if (!st || stageListener_) return;
    // The stage outlives the element: its listener must not keep or assume the element.
    std::weak_ptr<QuillScroll> weak = std::static_pointer_cast<QuillScroll>(shared_from_this());
    // Release is heard on the stage, so letting go outside the wheel also ends the press.
    stageListener_ = listenTo(st->shared_from_this(), platform::MouseEvent::MOUSE_UP, [weak](platform::Event&) {
        if (auto self = weak.lock()) self->setPress(IDLE);
    });
}

double QuillScroll::pointerY() const {
    auto* st = stage();
    if (!st) return 0;
    return globalToLocal({st->mouseX(), st->mouseY()}).y;
}

void QuillScroll::setPress(int press) {
    _press = press;
    if (press == IDLE) {
        if (frameListener_) removeEventListener(frameListener_);
        frameListener_ = 0;
    } else if (!frameListener_) {
        frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { frame(); });
    }
}

void QuillScroll::frame() {
    if (_press == IDLE) return;
    // _yl is where the press or the last step happened, not the last frame, so the distance is
    // added again on each frame. A pointer held 5 above it gives 5, 10, 15, 20, 25 and steps on
    // the fifth frame; after that _yl is the pointer's place and a resting pointer adds nothing.
    if (_press == DRAGGING) _yMove += _yl - pointerY();
    else if (_press == HOLD_DOWN) _yMove -= _scrollBtnSpeed;
    else if (_press == HOLD_UP) _yMove += _scrollBtnSpeed;
    if (_yMove > _scrollSense) {
        _yMove = 0;
        _yl = pointerY();
        step(-1);
    } else if (_yMove < -_scrollSense) {
        _yMove = 0;
        _yl = pointerY();
        step(1);
    }
}

void QuillScroll::step(int s) {
    if (!yearMoved && s == -1) s = 0;  // the first upward step takes the year shown above the dashes
    yearMoved = true;
    // Later years stop at _yearMax, which keeps userAge from going negative here; earlier years
    // have no limit.
    yearUser = std::min(yearUser + s, _yearMax);
    draw(false);
}

void QuillScroll::draw(bool first) {
    auto txt = mc ? textChild(*mc, "txt") : nullptr;
    if (!txt) return;
    std::string text;
    if (first) {
        text = std::to_string(yearUser) + "\n---\n" + std::to_string(yearUser + 1) + "\n";
    } else {
        // The chosen year stands in the middle line. At _yearMax the third line is left empty so
        // that no future year shows.
        text = std::to_string(yearUser - 1) + "\n" + std::to_string(yearUser) + "\n" +
               (yearUser + 1 > _yearMax ? std::string() : std::to_string(yearUser + 1)) + "\n";
    }
    showText(*txt, text);
}

void QuillScroll::setAgeAdult(int age) {
    ageAdult = age;
    // Before build the age is only stored, and build derives the year from it.
    if (!built_) return;
    yearUser = _yearMax - age;
    draw(true);
}

void QuillScroll::dispose() {
    stopListeningToTheApp();
    if (frameListener_) removeEventListener(frameListener_);
    frameListener_ = stageListener_ = 0;
    QuillEf::dispose();
}

bool QuillScroll::getProperty(const std::string& name, Value& out) {
    if (name == "yearUser") out = Value(yearUser);
    else if (name == "yearMoved") out = Value(yearMoved);
    else if (name == "userAge") out = Value(userAge());
    else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillScroll::setProperty(const std::string& name, const Value& value) {
    if (name == "ageAdult") setAgeAdult(value.toInt());
    else return QuillEf::setProperty(name, value);
    return true;
}

void QuillParentsTask::setUpElement() {
    setClip(libraryClip("McParentsTask"));
    localization::LocalizationGAMETITLE::INS().writeInto(*mc, "txt_wrong",
                                                         localization::LocalizationGAMETITLE::IDS_TR_TRY_ANOTHER);
    if (auto wrong = mc->getChildByName("txt_wrong")) wrong->setVisible(false);
    listenTo(mc, platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) {
        auto* target = dynamic_cast<platform::DisplayObjectContainer*>(e.target());
        if (target && dynamic_cast<platform::MovieClip*>(target) && textChild(*target, "txt")) answer(*target);
    });
    generate();
}

void QuillParentsTask::generate() {
    auto& rnd = PopupRandom::current();
    auto task = textChild(*mc, "txt_task");
    auto line = textChild(*mc, "txt_X");
    std::vector<std::shared_ptr<platform::TextField>> labels(6);
    for (int i = 0; i < 6; ++i)
        if (auto b = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(mc->getChildByName("b" + std::to_string(i))))
            labels[i] = textChild(*b, "txt");
    auto label = [&](int i, int value) {
        if (!labels[i]) return;
        labels[i]->mouseEnabled = false;
        showText(*labels[i], std::to_string(value));
    };
    if (version == 2) {
        // With both draws at 0.5, x is 36 and a is int(36 + 19.5) = 55, so the task reads 55 - X =
        // 19. Since a is built up from x, the difference is not negative for draws from 0 up to 1.
        int x = int(11 + 50 * rnd.next());
        int a = int(x + 39 * rnd.next());
        result = x;
        if (task) showText(*task, std::to_string(a) + " - X = " + std::to_string(a - x));
        if (line) showText(*line, "X=?");
        if (task && line) task->setY(line->y() - 70);
        for (int i = 5; i >= 0; --i) label(i, 11 + int(89 * rnd.next()));
    } else {
        // With both draws at 0.5, a and b are 5 and the result is 25.
        int a = int(1 + 9 * rnd.next());
        int b = int(1 + 9 * rnd.next());
        result = a * b;
        if (task) showText(*task, std::to_string(a) + " x " + std::to_string(b) + " = ");
        if (line) showText(*line, "");
        if (task && line) task->setY(line->y() - 35);
        for (int i = 5; i >= 0; --i) label(i, int(100 * rnd.next()));
    }
    // Written last, over one of the random labels, so the right answer is not overwritten. Another
    // label may happen to hold the same number; answer compares values and accepts it too.
    label(int(6 * rnd.next()), result);
}

void QuillParentsTask::answer(platform::DisplayObjectContainer& button) {
    auto tf = textChild(button, "txt");
    if (Value(tf->text()).toInt() == result) {
        state = 1;
        return;
    }
    ++errorK;
    // With errorMax 2, the first wrong answer brings a new task and the second ends in state 3
    // without one.
    if (errorK < errorMax) {
        state = 2;
        if (auto wrong = mc->getChildByName("txt_wrong")) wrong->setVisible(true);
        generate();
    } else {
        state = 3;
    }
}

void QuillParentsTask::setVersion(int v) {
    // Another number keeps the present version, but a new task is made all the same.
    if (v == 1 || v == 2) version = v;
    generate();
}

bool QuillParentsTask::getProperty(const std::string& name, Value& out) {
    if (name == "state") out = Value(state);
    else if (name == "result") out = Value(result);
    else if (name == "errorK") out = Value(errorK);
    else if (name == "errorMax") out = Value(errorMax);
    else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillParentsTask::setProperty(const std::string& name, const Value& value) {
    if (name == "errorMax") errorMax = value.toInt();
    else if (name == "version") setVersion(value.toInt());
    else return QuillEf::setProperty(name, value);
    return true;
}

}  // namespace privacy
