#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "promotion/utils/StoreTap.h"

namespace platform {
class Application;
class Stage;
}  // namespace platform

namespace promotion {

class MoreGamesApp;
class GameInfo;

// The more-games screen: the skin `McMoreGamesAppSkin` with 11 recycled row clips
// `McMoreGamesAppBtn` in a scroll container. Dragging, a fling and the up and down buttons move the
// content; rows that leave one end are moved to the other two at a time, so the screen costs the
// same with 6 games as with 1,000. Laid out on a 1280 x 960 design area scaled to the stage.
class View {
public:
    static constexpr int BTN_H = 128;
    static constexpr int BTN_BORDER_OFFSET = 75;
    static constexpr int BTN_SCROLL_SPD = 36;
    static constexpr int VISIBLE_BUTTONS_ON_SCREEN = 8;
    static constexpr int ROWS = 11;
    static constexpr int LOADING_FRAMES = 19;
    static constexpr double HOLDER_Y = -2 * BTN_H - 12;
    static constexpr const char* kSkinClass = "McMoreGamesAppSkin";
    static constexpr const char* kRowClass = "McMoreGamesAppBtn";
    // Titles longer than this are cut before fitting: a row shows two lines at most, and fitting a
    // text of thousands of characters would hold a frame for seconds.
    static constexpr std::size_t kMaxTitleBytes = 240;
    // A row pressed this soon after the screen opened, or came out from under a panel, is the second
    // tap of the tap that did it (a double tap on a more-games button, or on the resume panel): the
    // player has not seen the list yet.
    static constexpr double kRowSettleMs = 500;

    struct Row {
        platform::MovieClipPtr clip;
        int index = 0;
        std::string key;  // the game it shows; empty when hidden
    };

    explicit View(MoreGamesApp& app);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Remembers the shown list and redraws every row.
    void redraw(const std::vector<std::string>& shown);
    void show(platform::DisplayObjectContainer& host);
    void open();
    void close();
    bool isOpen() const { return _skin->parent() != nullptr; }
    // Open with nothing of the game shown above it (the stage's native layer aside): a panel of the
    // game's overlay over the screen takes the keys instead.
    bool isFrontmost() const;

    const platform::MovieClipPtr& skin() const { return _skin; }
    const std::vector<Row>& rows() const { return _rows; }
    double containerY() const { return _container->y(); }
    double shift() const { return _shift; }
    int topIndex() const { return _topIndex; }
    double speed() const { return _speed; }

    // One step of the scroll (content up for a positive d); public for the tests of its limits.
    void moveStep(double d);

private:
    void makeRows();
    void redrawRow(Row& row);
    void redrawIcon(Row& row, const GameInfo* info);
    void update();
    void shiftTop2Bot();
    void shiftBot2Top();
    void snapToPixels();
    void listenOn(platform::Stage& stage);
    void stopListening();
    // The end of a press: the stage's release, or the app leaving the foreground, after which the
    // release may never come.
    void released();
    double pointerY() const;
    int count() const { return static_cast<int>(_shown.size()); }

    MoreGamesApp& _app;
    platform::MovieClipPtr _skin;
    std::shared_ptr<platform::Sprite> _holder, _container;
    std::shared_ptr<platform::DisplayObject> _btnUp, _btnDown;
    std::vector<Row> _rows;
    std::vector<std::string> _shown;
    int _topIndex = 0;
    double _shift = 4 * BTN_H;
    double _lastY = 0;
    double _speed = 0, _maxDragSpeed = 0, _btnSpeed = 0;
    bool _pressed = false, _scrolling = false, _prevPressed = false;
    bool _everOpened = false;
    platform::DisplayObject* _pressedRow = nullptr;  // the row of the press still held, if any
    double _uncoveredMs = 0;                          // when the list last came into view
    StoreTap _storeTap;
    int _loadingFrame = 1;
    std::weak_ptr<platform::DisplayObjectContainer> _stage;
    platform::ListenerId _stageDown = 0, _stageUp = 0, _deactivate = 0;
    platform::Application* _application;
};

}  // namespace promotion
