#pragma once
#include "privacy/elements/QuillEf.h"

namespace platform {
class Application;
}

namespace privacy {

// A wheel for the year of birth (script prefix "scroll"): clip McScroll with the three-line text
// txt and the buttons btnUp and btnDown; dragging or holding a button steps the year.
class QuillScroll : public QuillEf {
public:
    static constexpr int IDLE = 999, DRAGGING = 0, HOLD_UP = -1, HOLD_DOWN = 1;

    QuillScroll();
    ~QuillScroll() override;
    int yearUser = 0;
    bool yearMoved = false;
    int ageAdult = 18;
    int _yearMax = 0;
    int _scrollSense = 21;
    int _scrollBtnSpeed = 3;
    int _press = IDLE;
    double _yl = 0;
    double _yMove = 0;

    int userAge() const { return _yearMax - yearUser; }
    void setAgeAdult(int age);
    void step(int s);

    void dispose() override;
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillScroll"; }

private:
    void build();
    // Sets the press state; the per-frame stepping listens only while something is pressed.
    void setPress(int press);
    void frame();
    void draw(bool first);
    double pointerY() const;
    void listenStage();

    void stopListeningToTheApp();

    bool built_ = false;
    platform::ListenerId frameListener_ = 0, stageListener_ = 0, deactivateListener_ = 0;
    platform::Application* app_ = nullptr;
};

// The parents' gate (script prefix "prtask"): an arithmetic task with six answer buttons.
class QuillParentsTask : public QuillEf {
public:
    void setUpElement() override;
    int state = -1;  // -1 waiting, 1 solved, 2 wrong (new task shown), 3 failed
    int result = 0;
    int errorK = 0;
    int errorMax = 2;
    int version = 1;

    void setVersion(int v);
    void generate();
    // An answer button pressed (a clip with a label txt).
    void answer(platform::DisplayObjectContainer& button);

    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillParentsTask"; }
};

}  // namespace privacy
