#include "game/BasicDoneBar.h"

#include "game/Room.h"
#include "platform/display/MouseEvent.h"

namespace game {

namespace {
void show(const platform::DisplayObjectPtr& o, bool visible) {
    if (o) o->setVisible(visible);
}
void handCursor(const platform::DisplayObjectPtr& o) {
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(o.get())) c->buttonMode = true;
}
}  // namespace

void BasicDoneBar::init() {
    initStatus();
    initBtnsAndBars();
    addBtnsAndBarsEvt();
}

void BasicDoneBar::initStatus() {
    close();
    // initStatus runs again at every game start: wire the controls once.
    if (!controlsWired_) {
        controlsWired_ = true;
        auto wire = [this](const char* n, std::function<void()> fn) {
            auto btn = getChildByName(n);
            if (!btn) return;
            handCursor(btn);
            btn->addEventListener(platform::MouseEvent::CLICK, [fn](platform::Event&) { fn(); });
        };
        wire("closeBtn", [this] { close(); });
        // currBar is read at the click, not when wiring, so one pair of scroll buttons serves all
        // six bars. Before the first selection it is null and the click does nothing.
        wire("upBtn", [this] {
            if (currBar) currBar->turnUp();
        });
        wire("downBtn", [this] {
            if (currBar) currBar->turnDown();
        });
    }
}

void BasicDoneBar::initBtnsAndBars() {
    btns.clear();
    bars.clear();
    // Both lists must keep the same order, because a click passes on only its index: windowBtn at
    // 3 opens windowBar at 3.
    for (const char* n : {"houseBtn", "furnitureBtn", "chairBtn", "windowBtn", "lightBtn", "deronBtn"}) btns.push_back(getChildByName(n));
    for (const char* n : {"houseBar", "furnitureBar", "chairBar", "windowBar", "lightBar", "deronBar"}) bars.push_back(child<BasicBar>(n));
}

void BasicDoneBar::addBtnsAndBarsEvt() {
    for (std::size_t i = 0; i < btns.size(); ++i) {
        if (!btns[i]) continue;
        handCursor(btns[i]);
        btns[i]->addEventListener(platform::MouseEvent::CLICK, [this, i](platform::Event&) { selectBarEvt(i); });
    }
    for (auto& bar : bars) show(bar, false);
}

void BasicDoneBar::selectBarEvt(std::size_t index) {
    if (index >= bars.size() || !bars[index]) return;
    currBar = bars[index];
    for (auto& bar : bars) {
        show(bar, false);
        if (bar) bar->letGoOfPreparedItems();
    }
    currBar->setVisible(true);
    if (auto* room = Room::current()) currBar->prepareItems(room->itemClass());
    afterSelectBar();
}

void BasicDoneBar::showOpenControls(bool scrollButtons) {
    show(getChildByName("closeBtn"), true);
    show(getChildByName("barBack"), true);
    show(getChildByName("upBtn"), scrollButtons);
    show(getChildByName("downBtn"), scrollButtons);
}

void BasicDoneBar::close() {
    for (const char* n : {"closeBtn", "barBack", "upBtn", "downBtn"}) show(getChildByName(n), false);
    if (currBar) {
        currBar->setVisible(false);
        currBar->letGoOfPreparedItems();
    }
}

}  // namespace game
