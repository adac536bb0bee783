#include "platform/host/AutomationScript.h"

#include <fstream>
#include <istream>
#include <sstream>

#include "platform/services/GrownUpGate.h"

namespace platform {

namespace {
struct BadLine {
    std::string message;
};
// Kept apart from BadLine because waiting can cure it. Being derived from BadLine, it needs its
// catch clause placed before BadLine's.
struct NotVisible : BadLine {};

double number(std::istringstream& in, const char* what) {
    double v;
    if (!(in >> v)) throw BadLine{std::string("expected a number for ") + what};
    return v;
}
}  // namespace

bool AutomationScript::next(int& frames) {
    Application& app = host_.context().app();
    std::string line;
    // A pending line is taken before getline() is tried, so later lines wait their turn behind it.
    while (!app.quitRequested() && (!pending_.empty() || std::getline(lines_, line))) {
        if (pending_.empty()) {
            ++lineNo_;
            tries_ = 0;
        } else {
            line = std::move(pending_);
            pending_.clear();
        }
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        // -1 means the line asked for no wait, so reading goes on; "wait 0" sets 0 and still
        // returns to the caller.
        frames = -1;
        try {
            carryOut(cmd, in, frames);
            std::string extra;
            if (in >> extra) throw BadLine{"unexpected '" + extra + "'"};
        } catch (const NotVisible& e) {
            // At 30 frames per second the limit is 300: tries 1 to 300 ask for one more frame, the
            // 301st throws.
            if (!patient_ || ++tries_ > 10 * host_.context().runtime().frameRate())
                throw Error("line " + std::to_string(lineNo_) + ": " + e.message);
            pending_ = line;
            frames = 1;
            return true;
        } catch (const BadLine& e) {
            throw Error("line " + std::to_string(lineNo_) + ": " + e.message);
        } catch (const std::exception& e) {
            throw Error("line " + std::to_string(lineNo_) + ": " + e.what());
        }
        if (frames >= 0) return !app.quitRequested();
    }
    return false;
}

void AutomationScript::carryOut(const std::string& cmd, std::istringstream& in, int& frames) {
    Stage& stage = host_.stage();
    Application& app = host_.context().app();
    auto point = [&](Point& p) {
        std::string first;
        if (!(in >> first)) throw BadLine{"expected X Y or @PATH"};
        if (first[0] == '@') {
            if (first.size() < 2) throw BadLine{"empty @PATH"};
            if (!host_.findByPath(first.substr(1), p)) throw NotVisible{{"no visible object " + first}};
            return;
        }
        std::istringstream xs(first);
        if (!(xs >> p.x) || !xs.eof()) throw BadLine{"bad X '" + first + "'"};
        p.y = number(in, "Y");
    };
    if (cmd == "wait") {
        double n = number(in, "frames");
        if (n < 0 || n > 1e7) throw BadLine{"frame count out of range"};
        frames = static_cast<int>(n);
    } else if (cmd == "click" || cmd == "down" || cmd == "up" || cmd == "move") {
        Point p;
        point(p);
        if (cmd == "click") {
            stage.pointerDown(p.x, p.y);
            stage.pointerUp(p.x, p.y);
        } else if (cmd == "down") {
            stage.pointerDown(p.x, p.y);
        } else if (cmd == "up") {
            stage.pointerUp(p.x, p.y);
        } else {
            stage.pointerMove(p.x, p.y);
        }
    } else if (cmd == "touch") {
        std::string phase;
        in >> phase;
        if (phase != "down" && phase != "move" && phase != "up") throw BadLine{"expected touch down|move|up ID X Y"};
        double id = number(in, "finger ID");
        if (id < 0 || id > 1e6 || id != static_cast<int>(id)) throw BadLine{"bad finger ID"};
        Point p;
        point(p);
        if (phase == "down") stage.touchDown(static_cast<int>(id), p.x, p.y);
        else if (phase == "move") stage.touchMove(static_cast<int>(id), p.x, p.y);
        else stage.touchUp(static_cast<int>(id), p.x, p.y);
    } else if (cmd == "grownup") {
        // Passes the grown-up gate as a grown-up would: the answer's keys, then the tick.
        if (!GrownUpGate::passAsGrownUp()) throw NotVisible{{"no grown-up gate showing"}};
    } else if (cmd == "key") {
        std::string k;
        in >> k;
        if (k == "back") app.keyDown(Key::Back);
        else if (k == "menu") app.keyDown(Key::Menu);
        else if (k == "search") app.keyDown(Key::Search);
        else if (k == "other") app.keyDown(Key::Other);
        else throw BadLine{"unknown key '" + k + "'"};
    } else if (cmd == "deactivate") {
        app.deactivate();
    } else if (cmd == "activate") {
        app.activate();
    } else if (cmd == "screenshot" || cmd == "dump") {
        std::string path;
        if (!(in >> path)) throw BadLine{"expected a file path"};
        if (cmd == "screenshot") {
            host_.screenshot(path);
        } else {
            std::ofstream out(path);
            if (!out) throw BadLine{"cannot write " + path};
            out << host_.dump().dump(1) << "\n";
        }
    } else if (cmd == "quit") {
        app.exit();
    } else {
        throw BadLine{"unknown command '" + cmd + "'"};
    }
}

}  // namespace platform
