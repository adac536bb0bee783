#pragma once
#include <memory>
#include <vector>

#include "game/BasicBar.h"
#include "platform/display/MovieClip.h"

namespace game {

// A room's category bar set: six category buttons, each opening one bar of thumbnails, with a
// backdrop, a close button and scroll buttons. `btns[i]` opens `bars[i]`.
class BasicDoneBar : public platform::MovieClip {
public:
    std::vector<platform::DisplayObjectPtr> btns;
    std::vector<std::shared_ptr<BasicBar>> bars;
    std::shared_ptr<BasicBar> currBar;

    void constructed() override { init(); }
    void init();
    // Closes the set; wires its close and scroll buttons the first time.
    virtual void initStatus();
    virtual void initBtnsAndBars();
    virtual void afterSelectBar() {}

    void selectBarEvt(std::size_t index);
    void close();

protected:
    void showOpenControls(bool scrollButtons);

private:
    void addBtnsAndBarsEvt();
    bool controlsWired_ = false;
};

class BasicDoneBar1 : public BasicDoneBar {
public:
    // Room 1 opens its house bar without the scroll buttons.
    void afterSelectBar() override { showOpenControls(currBar && currBar->name != "houseBar"); }
};

class BasicDoneBar2 : public BasicDoneBar {
public:
    void afterSelectBar() override { showOpenControls(true); }
};

}  // namespace game
