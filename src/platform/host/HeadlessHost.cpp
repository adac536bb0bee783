#include "platform/host/HeadlessHost.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/media/Sound.h"
#include "platform/net/AddressOpener.h"
#include "platform/net/NetworkMonitor.h"

namespace platform {

HeadlessHost::HeadlessHost(const HostOptions& options) : clock_(std::make_shared<VirtualClock>()) {
    host_ = std::make_unique<GameHost>(clock_, options);
    AudioBackend::install(AudioBackend::makeSilent());
    // Runs are reproducible: the network only changes when a test says so.
    NetworkMonitor::current().setSource([] { return std::string("headless"); });
    // A headless run never starts a program: addresses are only recorded and logged.
    AddressOpener::install(std::make_shared<RecordingAddressOpener>());
}

void HeadlessHost::step(int frames) {
    Runtime& rt = host_->context().runtime();
    for (int i = 0; i < frames && !host_->context().app().quitRequested(); ++i) {
        rt.waitForOutsideWork(static_cast<int>(rt.frameIntervalMs()));
        clock_->advance(rt.frameIntervalMs());
        host_->frame();
    }
}

namespace {
struct ScriptError {
    std::string message;
};

double number(std::istringstream& in, const char* what) {
    double v;
    if (!(in >> v)) throw ScriptError{std::string("expected a number for ") + what};
    return v;
}
}  // namespace

int HeadlessHost::runScript(std::istream& script, std::ostream& err) {
    std::string line;
    int lineNo = 0;
    Stage& stage = host_->stage();
    Application& app = host_->context().app();
    while (std::getline(script, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        try {
            auto point = [&](Point& p) {
                std::string first;
                if (!(in >> first)) throw ScriptError{"expected X Y or @PATH"};
                if (first[0] == '@') {
                    if (first.size() < 2) throw ScriptError{"empty @PATH"};
                    if (!host_->findByPath(first.substr(1), p)) throw ScriptError{"no visible object " + first};
                    return;
                }
                std::istringstream xs(first);
                if (!(xs >> p.x) || !xs.eof()) throw ScriptError{"bad X '" + first + "'"};
                p.y = number(in, "Y");
            };
            if (cmd == "wait") {
                double n = number(in, "frames");
                if (n < 0 || n > 1e7) throw ScriptError{"frame count out of range"};
                step(static_cast<int>(n));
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
            } else if (cmd == "key") {
                std::string k;
                in >> k;
                if (k == "back") app.keyDown(Key::Back);
                else if (k == "menu") app.keyDown(Key::Menu);
                else if (k == "search") app.keyDown(Key::Search);
                else if (k == "other") app.keyDown(Key::Other);
                else throw ScriptError{"unknown key '" + k + "'"};
            } else if (cmd == "deactivate") {
                app.deactivate();
            } else if (cmd == "activate") {
                app.activate();
            } else if (cmd == "screenshot" || cmd == "dump") {
                std::string path;
                if (!(in >> path)) throw ScriptError{"expected a file path"};
                if (cmd == "screenshot") {
                    host_->screenshot(path);
                } else {
                    std::ofstream out(path);
                    if (!out) throw ScriptError{"cannot write " + path};
                    out << host_->dump().dump(1) << "\n";
                }
            } else if (cmd == "quit") {
                app.exit();
                return 0;
            } else {
                throw ScriptError{"unknown command '" + cmd + "'"};
            }
            std::string extra;
            if (in >> extra) throw ScriptError{"unexpected '" + extra + "'"};
        } catch (const ScriptError& e) {
            err << "line " << lineNo << ": " << e.message << "\n";
            return 1;
        } catch (const std::exception& e) {
            err << "line " << lineNo << ": " << e.what() << "\n";
            return 1;
        }
        if (app.quitRequested()) return 0;
    }
    return 0;
}

}  // namespace platform
