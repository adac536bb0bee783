#include "platform/services/GrownUpGate.h"

#include <cmath>
#include <memory>
#include <random>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/ModalKeys.h"
#include "platform/services/NativeText.h"

namespace platform {

namespace {

void say(const std::string& message) { log("[Gate] " + message); }

// The consent forms' and the leave panel's colours.
constexpr std::uint32_t kGold = 0xF4C55A, kGoldLine = 0xC9932A, kGoldShadow = 0xD9A53A, kCream = 0xFFF7E6,
                        kInk = 0x6B4423, kKeyLine = 0xE0C08A, kRose = 0xF4A0AA, kRoseLine = 0xC9606E,
                        kMint = 0x7FD39B, kMintLine = 0x3E8E5E, kScreen = 0x3A2B4A, kScreenInk = 0xEDE6F5;

// The panel is laid out around its centre in stage units of a 1280 × 768 stage.
constexpr double kPanelW = 1000, kPanelH = 700;
constexpr double kKeyW = 120, kKeyH = 104, kKeyGap = 18;
constexpr double kKeypadX = 7, kKeypadY = -235;

// A grown-up holding a child's hand, and a padlock: "for grown-ups" without a word.
std::shared_ptr<Shape> grownUpPicture() {
    auto s = std::make_shared<Shape>();
    s->name = "picture";
    auto& g = s->graphics();
    g.beginFill(0xCFE8F7);
    g.drawCircle(150, 165, 150);
    g.endFill();
    g.beginFill(0xA8D5A2);
    g.drawEllipse(20, 270, 260, 50);
    g.endFill();
    // The grown-up: legs, shirt, the arm down to the child's hand, hair and head.
    g.beginFill(0x4B5D8C);
    g.drawRoundRect(78, 210, 26, 90, 14);
    g.drawRoundRect(108, 210, 26, 90, 14);
    g.endFill();
    g.lineStyle(16, 0xE86F6F);
    g.moveTo(134, 136);
    g.lineTo(170, 208);
    g.moveTo(78, 136);
    g.lineTo(60, 206);
    g.lineStyle(0, 0, 0);
    g.beginFill(0xE86F6F);
    g.drawRoundRect(70, 112, 72, 118, 34);
    g.endFill();
    g.beginFill(0xF6C9A0);
    g.drawCircle(60, 210, 9);
    g.endFill();
    g.beginFill(0x6B4423);
    g.drawEllipse(70, 44, 72, 50);
    g.endFill();
    g.beginFill(0xF6C9A0);
    g.drawCircle(106, 82, 30);
    g.endFill();
    // The child: legs, shirt, the arm up to the grown-up's hand, hair and head.
    g.beginFill(0x4E9C6A);
    g.drawRoundRect(192, 250, 18, 50, 9);
    g.drawRoundRect(214, 250, 18, 50, 9);
    g.endFill();
    g.lineStyle(12, 0xFFC94D);
    g.moveTo(194, 200);
    g.lineTo(176, 210);
    g.lineStyle(0, 0, 0);
    g.beginFill(0xFFC94D);
    g.drawRoundRect(186, 186, 52, 76, 24);
    g.endFill();
    g.beginFill(0xF6C9A0);
    g.drawCircle(172, 210, 10);
    g.endFill();
    g.beginFill(0xC97B3A);
    g.drawEllipse(190, 130, 46, 34);
    g.endFill();
    g.beginFill(0xF6C9A0);
    g.drawCircle(212, 156, 22);
    g.endFill();
    // Eyes and smiles.
    g.beginFill(0x4B3F30);
    g.drawCircle(96, 80, 3.5);
    g.drawCircle(116, 80, 3.5);
    g.drawCircle(205, 154, 3);
    g.drawCircle(219, 154, 3);
    g.endFill();
    g.lineStyle(3, 0x4B3F30);
    g.moveTo(97, 94);
    g.curveTo(106, 101, 115, 94);
    g.moveTo(206, 164);
    g.curveTo(212, 169, 218, 164);
    // The padlock.
    g.lineStyle(9, 0x8C8C9C);
    g.moveTo(234, 62);
    g.lineTo(234, 44);
    g.cubicCurveTo(234, 14, 274, 14, 274, 44);
    g.lineTo(274, 62);
    g.lineStyle(3, kGoldLine);
    g.beginFill(kGold);
    g.drawRoundRect(222, 58, 64, 52, 14);
    g.endFill();
    g.lineStyle(0, 0, 0);
    g.beginFill(kInk);
    g.drawCircle(254, 78, 7);
    g.drawRect(251, 80, 6, 16);
    g.endFill();
    return s;
}

// A key of the keypad: a digit, or a drawn sign (erase, tick).
std::shared_ptr<Sprite> key(const std::string& name, double x, double y, std::uint32_t fill, std::uint32_t line) {
    auto k = std::make_shared<Sprite>();
    k->name = name;
    auto& g = k->graphics();
    g.beginFill(line);
    g.drawRoundRect(0, 6, kKeyW, kKeyH, 26);
    g.endFill();
    g.lineStyle(3, line);
    g.beginFill(fill);
    g.drawRoundRect(0, 0, kKeyW, kKeyH, 26);
    g.endFill();
    k->setPosition(x, y);
    k->buttonMode = true;
    k->mouseChildren = false;
    return k;
}

std::shared_ptr<Sprite> closeButton(double x, double y) {
    auto b = std::make_shared<Sprite>();
    b->name = "close";
    auto& g = b->graphics();
    g.beginFill(kRoseLine);
    g.drawCircle(0, 5, 44);
    g.endFill();
    g.lineStyle(4, kRoseLine);
    g.beginFill(kRose);
    g.drawCircle(0, 0, 44);
    g.endFill();
    g.lineStyle(10, 0xFFFFFF);
    g.moveTo(-15, -15);
    g.lineTo(15, 15);
    g.moveTo(15, -15);
    g.lineTo(-15, 15);
    b->setPosition(x, y);
    b->buttonMode = true;
    b->mouseChildren = false;
    return b;
}

// One showing of the gate: its view, its task and what passing it lets through.
class GateView : public std::enable_shared_from_this<GateView> {
public:
    using Ended = std::function<void(GateView&, bool passed, bool failed)>;

    GateView(int a, int b, std::function<void()> passed) : a_(a), b_(b), passed_(std::move(passed)) {}

    void build(Stage& stage, Ended ended) {
        ended_ = std::move(ended);
        double w = stage.stageWidth(), h = stage.stageHeight();
        root_ = std::make_shared<Sprite>();
        root_->name = "grownUpGate";
        // The dimmed screen takes every press that misses the panel.
        root_->graphics().beginFill(0x2E2A4A, 0.6);
        root_->graphics().drawRect(0, 0, w, h);
        root_->graphics().endFill();
        panel_ = std::make_shared<Sprite>();
        panel_->name = "panel";
        double s = std::min(w / 1280, h / 768);
        panel_->setScaleX(s);
        panel_->setScaleY(s);
        panel_->setPosition(w / 2, h / 2);
        root_->addChild(panel_);

        auto card = std::make_shared<Shape>();
        auto& g = card->graphics();
        g.beginFill(kGoldShadow);
        g.drawRoundRect(-kPanelW / 2, -kPanelH / 2 + 12, kPanelW, kPanelH, 64);
        g.endFill();
        g.lineStyle(4, kGoldLine);
        g.beginFill(kGold);
        g.drawRoundRect(-kPanelW / 2, -kPanelH / 2, kPanelW, kPanelH, 64);
        g.endFill();
        g.lineStyle(0, 0, 0);
        g.beginFill(kCream);
        g.drawRoundRect(-kPanelW / 2 + 30, -kPanelH / 2 + 30, kPanelW - 60, kPanelH - 60, 44);
        g.endFill();
        // The entry's screen, as the consent forms' keypad has it.
        g.beginFill(0x241A30);
        g.drawRoundRect(-420, 156, 280, 104, 30);
        g.endFill();
        g.beginFill(kScreen);
        g.drawRoundRect(-420, 150, 280, 104, 30);
        g.endFill();
        panel_->addChild(card);

        auto picture = grownUpPicture();
        picture->setPosition(-430, -300);
        panel_->addChild(picture);
        auto task = nativeText(std::to_string(a_) + " \u00D7 " + std::to_string(b_) + " =", 72, kInk, 400, 96, true);
        task->name = "task";
        task->setPosition(-480, 36);
        panel_->addChild(task);
        entry_ = nativeText("", 68, kScreenInk, 280, 90, true);
        entry_->name = "entry";
        entry_->setPosition(-420, 156);
        panel_->addChild(entry_);

        const char* layout[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"erase", "0", "ok"}};
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col) {
                std::string face = layout[row][col];
                double x = kKeypadX + col * (kKeyW + kKeyGap), y = kKeypadY + row * (kKeyH + kKeyGap);
                std::shared_ptr<Sprite> k;
                if (face == "erase") {
                    k = key("erase", x, y, kRose, kRoseLine);
                    auto& kg = k->graphics();
                    kg.lineStyle(10, 0xFFFFFF);
                    kg.moveTo(84, 52);
                    kg.lineTo(38, 52);
                    kg.moveTo(56, 32);
                    kg.lineTo(36, 52);
                    kg.lineTo(56, 72);
                    k->addEventListener(MouseEvent::CLICK, [this](Event&) { erase(); });
                } else if (face == "ok") {
                    k = key("ok", x, y, kMint, kMintLine);
                    auto& kg = k->graphics();
                    kg.lineStyle(12, 0xFFFFFF);
                    kg.moveTo(34, 54);
                    kg.lineTo(54, 74);
                    kg.lineTo(88, 32);
                    k->addEventListener(MouseEvent::CLICK, [this](Event&) { check(); });
                } else {
                    k = key("key" + face, x, y, kCream, kKeyLine);
                    auto label = nativeText(face, 56, kInk, kKeyW, 80, true);
                    label->setY(14);
                    k->addChild(label);
                    char digit = face[0];
                    k->addEventListener(MouseEvent::CLICK, [this, digit](Event&) { type(digit); });
                }
                panel_->addChild(k);
            }
        }
        auto close = closeButton(kPanelW / 2 - 40, -kPanelH / 2 + 40);
        close->addEventListener(MouseEvent::CLICK, [this](Event&) { end(false, false); });
        panel_->addChild(close);

        keys_ = std::make_unique<ModalKeys>([this] { end(false, false); }, ModalKeys::kGatePriority);
        stage.nativeLayer().addChild(root_);
        stage.keepOnTopOfNativeLayer(root_);
    }

    ~GateView() { remove(); }

    std::vector<Point> grownUpPresses() const {
        std::vector<Point> points;
        Stage* stage = root_ ? root_->stage() : nullptr;
        if (!stage) return points;
        auto centre = [&](const std::string& name) {
            auto b = panel_->getChildByName(name)->getBounds(stage);
            points.push_back({b.x + b.width / 2, b.y + b.height / 2});
        };
        for (int i = 0; i < static_cast<int>(typed_.size()); ++i) centre("erase");
        for (char c : std::to_string(a_ * b_)) centre(std::string("key") + c);
        centre("ok");
        return points;
    }

    std::function<void()> passed() { return std::move(passed_); }

private:
    void type(char digit) {
        if (static_cast<int>(typed_.size()) >= GrownUpGate::kMaxDigits) return;
        typed_ += digit;
        entry_->setText(typed_);
    }
    void erase() {
        if (typed_.empty()) return;
        typed_.pop_back();
        entry_->setText(typed_);
    }
    void check() {
        bool right = !typed_.empty() && typed_ == std::to_string(a_ * b_);
        end(right, !right);
    }
    void end(bool passed, bool failed) {
        if (ended_) {
            auto self = shared_from_this();  // the handler lets the gate go
            remove();
            auto ended = std::move(ended_);
            ended(*this, passed, failed);
        }
    }
    void remove() {
        keys_.reset();
        if (root_ && root_->parent()) root_->parent()->removeChild(root_.get());
    }

    int a_, b_;
    std::function<void()> passed_;
    Ended ended_;
    std::shared_ptr<Sprite> root_, panel_;
    std::shared_ptr<TextField> entry_;
    std::unique_ptr<ModalKeys> keys_;
    std::string typed_;
};

struct GateState {
    std::shared_ptr<GateView> view;
    double shutUntil = -1;
    std::mt19937 random{std::random_device{}()};
};

GateState& state() { return Context::current().single<GateState>(); }

}  // namespace

bool GrownUpGate::ask(std::function<void()> passed) {
    auto& s = state();
    if (s.view) return false;  // the gate showing stands; a second way out waits for its own tap
    if (shut()) {
        say("shut after a wrong answer");
        return false;
    }
    Stage* stage = currentStage();
    if (!stage) return false;
    std::uniform_int_distribution<int> factor(6, 9);
    int a = factor(s.random), b = factor(s.random);
    s.view = std::make_shared<GateView>(a, b, std::move(passed));
    s.view->build(*stage, [](GateView& view, bool passed, bool failed) {
        auto& s = state();
        std::shared_ptr<GateView> held = std::move(s.view);
        if (failed) s.shutUntil = getTimer() + kLockMs;
        say(passed ? "passed" : failed ? "failed" : "closed");
        if (passed)
            if (auto through = view.passed()) through();
    });
    return true;
}

bool GrownUpGate::openAddress(const std::string& url, WayOut way) {
    return ask([url, way = std::move(way)] {
        if (way.leaving) way.leaving();
        bool opened = AddressOpener::current().open(url);
        if (way.after) way.after(opened);
    });
}

bool GrownUpGate::showing() { return Context::exists() && state().view != nullptr; }

bool GrownUpGate::shut() { return state().shutUntil >= 0 && getTimer() < state().shutUntil; }

std::vector<Point> GrownUpGate::grownUpPresses() {
    auto& s = state();
    return s.view ? s.view->grownUpPresses() : std::vector<Point>{};
}

bool GrownUpGate::passAsGrownUp() {
    Stage* stage = currentStage();
    auto presses = grownUpPresses();
    if (!stage || presses.empty()) return false;
    for (const Point& p : presses) {
        stage->pointerDown(p.x, p.y);
        stage->pointerUp(p.x, p.y);
    }
    return true;
}

}  // namespace platform
