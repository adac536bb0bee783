#include "promotion/View.h"

#include <cmath>

#include "localization/LocQUILLFEN.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Utf8.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "promotion/MoreGamesApp.h"

namespace promotion {

using localization::LocQUILLFEN;
using platform::DisplayObjectContainer;
using platform::MovieClip;

namespace {
template <class T = DisplayObjectContainer>
std::shared_ptr<T> part(const DisplayObjectContainer& c, const char* name) {
    return c.child<T>(name);
}
// The text sits one level down, in a child named "txt" of the named part; null when either is
// missing, so callers test the result.
std::shared_ptr<platform::TextField> textOf(const DisplayObjectContainer& c, const char* name) {
    auto holder = part(c, name);
    return holder ? holder->child<platform::TextField>("txt") : nullptr;
}
}  // namespace

View::View(MoreGamesApp& app) : _app(app), _application(&platform::Context::current().app()) {
    _skin = platform::Library::current().createAs<MovieClip>(kSkinClass);
    if (!_skin) _skin = std::make_shared<MovieClip>();
    makeRows();
    auto& loc = LocQUILLFEN::INS();
    if (auto head = part(*_skin, "mcHead")) {
        if (auto txt = head->child<platform::TextField>("txt"))
            loc.locText(txt, LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocQUILLFEN::CASE_UP);
        if (auto close = head->getChildByName("btnClose"))
            close->addEventListener(platform::MouseEvent::MOUSE_UP, [this](platform::Event&) { _app.hide(); });
    }
    _btnUp = _skin->getChildByName("btnUp");
    _btnDown = _skin->getChildByName("btnDown");
    auto press = [this](double speed) {
        return [this, speed](platform::Event& e) {
            _btnSpeed = speed;
            e.stopPropagation();
        };
    };
    if (_btnUp) _btnUp->addEventListener(platform::MouseEvent::MOUSE_DOWN, press(-BTN_SCROLL_SPD));
    if (_btnDown) _btnDown->addEventListener(platform::MouseEvent::MOUSE_DOWN, press(BTN_SCROLL_SPD));
    _skin->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { update(); });
    _deactivate = _application->addEventListener(platform::Event::DEACTIVATE, [this](platform::Event&) { released(); });
    _skin->setVisible(false);
}

View::~View() {
    if (platform::Context::exists() && &platform::Context::current().app() == _application)
        _application->removeEventListener(_deactivate);
    stopListening();
    if (auto* p = _skin->parent()) p->removeChild(_skin.get());  // its frame listener holds this view
}

void View::makeRows() {
    _holder = std::make_shared<platform::Sprite>();
    _holder->setY(HOLDER_Y);
    _skin->addChildAt(_holder, std::min(1, _skin->numChildren()));
    _container = std::make_shared<platform::Sprite>();
    _container->setY(3 * BTN_H);

    _holder->addChild(_container);
    auto& loc = LocQUILLFEN::INS();
    for (int j = 0; j < ROWS; ++j) {
        auto clip = platform::Library::current().createAs<MovieClip>(kRowClass);
        if (!clip) clip = std::make_shared<MovieClip>();
        clip->setY(j * BTN_H);
        clip->mouseChildren = false;  // the whole row reacts, its install button included
        clip->cacheAsBitmap = true;   // drawn as one picture while it shows the same game
        clip->buttonMode = true;
        if (auto txt = textOf(*clip, "btnInstall")) loc.locText(txt, LocQUILLFEN::IDS_TR_INSTALL, 1, true, LocQUILLFEN::CASE_UP);
        if (auto txt = textOf(*clip, "featured")) loc.locText(txt, LocQUILLFEN::IDS_TR_NEW, 1, true, LocQUILLFEN::CASE_UP);
        if (auto circle = part<MovieClip>(*clip, "loadingCircle")) circle->stop();
        platform::DisplayObject* raw = clip.get();
        clip->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this, raw](platform::Event&) {
            _pressedRow = platform::getTimer() - _uncoveredMs >= kRowSettleMs ? raw : nullptr;
        });
        clip->addEventListener(platform::MouseEvent::MOUSE_UP, [this, raw](platform::Event& e) {
            if (_pressedRow != raw || _scrolling) return;
            for (auto& row : _rows) {
                if (row.clip.get() != raw) continue;
                const GameInfo* info = _app.find(row.key);
                if (row.key.empty() || !info) return;
                GameInfo chosen = *info;  // the handler may change the list
                _btnSpeed = 0;
                _pressed = _scrolling = false;
                _pressedRow = nullptr;
                e.stopImmediatePropagation();
                if (_storeTap.take()) _app.rowClicked(chosen);
                return;
            }
        });
        _container->addChild(clip);
        _rows.push_back({clip, j, {}});
        redrawRow(_rows.back());
    }
}

// The scroll position and the rows' indexes stay; each row takes the game that its index now has.
void View::redraw(const std::vector<std::string>& shown) {
    _shown = shown;
    for (auto& row : _rows) redrawRow(row);
}

void View::redrawRow(Row& row) {
    const GameInfo* info = row.index < count() ? _app.getGameInfo(row.index) : nullptr;
    auto title = part<platform::TextField>(*row.clip, "txtTitle");
    // An index past the end of the list hides the clip. With the key cleared, the next game counts
    // as new and its title is written again.
    if (!info) {
        row.clip->setVisible(false);
        row.key.clear();
        if (title) title->setText("");
        return;
    }
    row.clip->setVisible(true);
    // The title is fitted again only for another game or an empty field, so repeated redraws of
    // the same game skip that work.
    if (row.key != info->key() || (title && title->text().empty())) {
        row.key = info->key();
        if (title) {
            std::string text = info->title.substr(0, platform::utf8PrefixLength(info->title, kMaxTitleBytes));
            LocQUILLFEN::INS().writeInArea(title, text, 2);
        }
    }
    if (auto badge = row.clip->getChildByName("featured")) badge->setVisible(info->featured != 0);
    redrawIcon(row, info);
}

void View::redrawIcon(Row& row, const GameInfo* info) {
    auto holder = part(*row.clip, "ico");
    auto circle = part<MovieClip>(*row.clip, "loadingCircle");
    if (!holder) return;
    auto skeleton = holder->getChildByName("skeleton");
    if (circle) circle->setVisible(true);
    if (skeleton) skeleton->setVisible(true);
    if (holder->numChildren() > 1) holder->removeChildAt(1);
    auto icon = info ? _app.iconForRow(info->key()) : nullptr;
    if (!icon) return;
    auto pic = std::make_shared<platform::Bitmap>(icon, true);
    if (skeleton) {
        pic->setPosition(skeleton->x(), skeleton->y());
        pic->setWidth(skeleton->width());
        pic->setHeight(skeleton->height());
    }
    holder->addChildAt(pic, std::min(1, holder->numChildren()));
    if (circle) circle->setVisible(false);
    if (skeleton) skeleton->setVisible(false);
}

void View::show(DisplayObjectContainer& host) {
    platform::Stage* stage = host.stage();
    if (!stage) return;
    listenOn(*stage);
    open();
}

void View::listenOn(platform::Stage& stage) {
    stopListening();
    _stage = std::static_pointer_cast<DisplayObjectContainer>(stage.shared_from_this());
    _stageDown = stage.addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) {
        if (_pressed) return;
        _pressed = true;
        _lastY = std::trunc(pointerY());
        _maxDragSpeed = 0;
    });
    _stageUp = stage.addEventListener(platform::MouseEvent::MOUSE_UP, [this](platform::Event&) { released(); });
}

void View::released() {
    _btnSpeed = 0;
    _pressed = _scrolling = false;
    _pressedRow = nullptr;  // a later release on that row, after a press elsewhere, is no tap of it
}

void View::stopListening() {
    if (auto s = _stage.lock()) {
        s->removeEventListener(_stageDown);
        s->removeEventListener(_stageUp);
    }
    _stage.reset();
}

void View::open() {
    auto stage = _stage.lock();
    if (!stage) return;
    _everOpened = true;
    _skin->setVisible(true);
    _skin->setX(0);
    LocQUILLFEN::INS().loadCookiesOrUseOSlangOrSetDefault();
    auto* s = dynamic_cast<platform::Stage*>(stage.get());
    _skin->setScaleX((s ? s->stageWidth() : 1280) / 1280.0);
    _skin->setScaleY((s ? s->stageHeight() : 768) / 960.0);
    stage->addChild(_skin);
    _speed = 0;
    _pressed = false;
    _uncoveredMs = platform::getTimer();
    snapToPixels();
}

// The stage listeners stay attached; the next `listenOn` or the destructor removes them.
void View::close() {
    if (!_everOpened) return;
    _skin->setVisible(false);
    _skin->setX(5000);
    if (auto p = _skin->parent()) p->removeChild(_skin.get());
    _speed = 0;
    _pressed = false;
}

bool View::isFrontmost() const {
    auto* parent = _skin->parent();
    if (!parent) return false;
    auto* stage = dynamic_cast<platform::Stage*>(parent);
    const auto& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->get() == _skin.get()) return true;
        if ((*it)->visible() && !(stage && stage->isNativeLayer(it->get()))) return false;
    }
    return false;
}

double View::pointerY() const {
    auto stage = _stage.lock();
    auto* s = dynamic_cast<platform::Stage*>(stage.get());
    // In the skin's design units, so that the list follows the finger at any stage size.
    return s && _skin->scaleY() != 0 ? s->mouseY() / _skin->scaleY() : 0;
}

void View::update() {
    if (!isOpen()) return;
    if (!isFrontmost()) _uncoveredMs = platform::getTimer();
    int n = count();
    if (_btnSpeed != 0) _speed = _btnSpeed;
    if (_btnUp) _btnUp->setVisible(n > VISIBLE_BUTTONS_ON_SCREEN && _container->y() < 3 * BTN_H);
    if (_btnDown)
        _btnDown->setVisible(n > VISIBLE_BUTTONS_ON_SCREEN &&
                             _container->y() > std::trunc(-double(BTN_H) * (n - ROWS + 2) + 153.6));
    if (++_loadingFrame > LOADING_FRAMES) _loadingFrame = 1;
    for (auto& row : _rows)
        if (auto circle = part<MovieClip>(*row.clip, "loadingCircle"); circle && circle->visible() && row.clip->visible())
            circle->gotoAndStop(_loadingFrame);
    double y = std::trunc(pointerY());
    if (_pressed) {
        _speed = _lastY - y;
        _lastY = y;
        if (std::abs(_speed) > std::abs(_maxDragSpeed)) _maxDragSpeed = _speed;
    } else {
        _speed *= 0.9;
    }
    if (_prevPressed && !_pressed) _speed = _maxDragSpeed;
    _prevPressed = _pressed;
    _maxDragSpeed *= 0.5;
    if (_pressed && std::abs(_speed) > 3) _scrolling = true;
    if (std::abs(_speed) < 1) return;
    double sign = _speed > 0 ? 1 : -1;
    int whole = int(std::abs(_speed) / BTN_H);
    double rest = std::trunc((std::abs(_speed) - BTN_H * whole) * sign);
    for (int i = 0; i < whole; ++i) moveStep(BTN_H * sign);
    moveStep(rest);
    snapToPixels();
}

void View::snapToPixels() {
    // The rows' picture is reused only where it lands on whole pixels of the stage: the holder takes
    // up the part of a pixel that the scroll position leaves.
    double scale = _skin->scaleY();
    if (scale <= 0) return;
    // With the skin at 0, a scale of 0.8 and a position of 101, y is 80.8; the holder moves down
    // 0.25 and the list lands on 81. Starting from HOLDER_Y each time keeps corrections from
    // adding up.
    double y = _skin->y() + (HOLDER_Y + _container->y()) * scale;
    _holder->setY(HOLDER_Y - (y - std::round(y)) / scale);
}

// A positive `d` moves the list up. `_shift` is the travel since the last exchange of clips, while
// the container's own position runs on without a jump.
void View::moveStep(double d) {
    int n = count();
    _container->setY(_container->y() - d);
    _shift -= d;
    if (n <= ROWS) {
        double limit = (VISIBLE_BUTTONS_ON_SCREEN - n) * BTN_H + BTN_BORDER_OFFSET;
        if (_shift < limit) {
            _shift = limit;
            _container->setY((VISIBLE_BUTTONS_ON_SCREEN + 1 - n) * BTN_H + BTN_BORDER_OFFSET);
        }
    }
    if (_shift < -2 * BTN_H) {
        shiftTop2Bot();
        _shift += 2 * BTN_H;
    }
    if (_shift > 2 * BTN_H) {
        shiftBot2Top();
        _shift -= 2 * BTN_H;
    }
}

// The last two clips go above the first, each ROWS heights up, so the rows stay evenly spaced and
// `_rows` stays in screen order.
void View::shiftBot2Top() {
    if (_topIndex <= 0) {
        _container->setY(3 * BTN_H);
        // The caller takes off two rows, leaving `_shift` exactly at its threshold, so the next
        // step down the screen comes back here and is stopped at the start position again.
        _shift = 4 * BTN_H;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        --_topIndex;
        Row row = _rows.back();
        _rows.pop_back();
        row.clip->setY(row.clip->y() - ROWS * BTN_H);
        row.index = _topIndex;
        redrawRow(row);
        _rows.insert(_rows.begin(), row);
    }
}

void View::shiftTop2Bot() {
    int n = count();
    if (ROWS + _topIndex >= n) {
        // Becomes -2 rows in the caller, again exactly the threshold, so each further step towards
        // the end returns here and is checked against `end`.
        _shift = -4 * BTN_H;
        double end = -double(BTN_H) * (n - ROWS + 2) + BTN_BORDER_OFFSET;
        if (_container->y() < end) _container->setY(end);
        return;
    }
    // Clips move in pairs even when one game is left: with ROWS + 1 games, the first pair gets
    // indexes ROWS and ROWS + 1, and `redrawRow` hides the second.
    for (int i = 0; i < 2; ++i) {
        ++_topIndex;
        Row row = _rows.front();
        _rows.erase(_rows.begin());
        row.clip->setY(row.clip->y() + ROWS * BTN_H);
        row.index = _topIndex + ROWS - 1;
        redrawRow(row);
        _rows.push_back(row);
    }
}

}  // namespace promotion
