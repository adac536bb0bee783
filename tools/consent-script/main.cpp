// consent-script: runs a popup script on a headless stage, for the people who write these scripts.
//
//   consent-script [--store FILE] [--press NAME]... [--frames N] [--screenshot PNG] SCRIPT
//
// The variables start from FILE (a JSON object of names and values) or empty. After the script is
// parsed, the named elements of the current popup are pressed in order (a dotted name such as
// agebtns20_age.mc.b1 presses a part inside an element), then N frames run (default 1). The
// resulting variables are printed as one JSON object with sorted names; log lines go to stderr.
// With --screenshot the stage is also drawn into a PNG file at the end (1280 x 768).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "platform/display/MouseEvent.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/storage/TempStorage.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"

namespace {

int usage() {
    std::cerr << "usage: consent-script [--store FILE] [--press NAME]... [--frames N] [--screenshot PNG] SCRIPT\n";
    return 2;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    out = s.str();
    return true;
}

platform::DisplayObjectPtr resolve(privacy::CtrlEU& ctrl, const std::string& path) {
    auto dot = path.find('.');
    auto element = std::dynamic_pointer_cast<platform::DisplayObject>(ctrl.findElement(path.substr(0, dot)));
    while (element && dot != std::string::npos) {
        auto next = path.find('.', dot + 1);
        auto box = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(element);
        element = box ? box->getChildByName(path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1))
                      : nullptr;
        dot = next;
    }
    return element;
}

}  // namespace

int main(int argc, char** argv) {
    std::string storeFile, scriptFile, screenshot;
    std::vector<std::string> presses;
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--store" && i + 1 < argc) storeFile = argv[++i];
        else if (a == "--press" && i + 1 < argc) presses.push_back(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || frames < 0) return usage();
        } else if (!a.empty() && a[0] != '-' && scriptFile.empty()) scriptFile = a;
        else return usage();
    }
    if (scriptFile.empty()) return usage();

    std::string script, storeText;
    if (!readFile(scriptFile, script)) {
        std::cerr << "consent-script: cannot read script " << scriptFile << "\n";
        return 2;
    }
    platform::Json storeJson = platform::Json::object();
    if (!storeFile.empty()) {
        if (!readFile(storeFile, storeText)) {
            std::cerr << "consent-script: cannot read store " << storeFile << "\n";
            return 2;
        }
        storeJson = platform::Json::parse(storeText, nullptr, false);
        if (!storeJson.is_object()) {
            std::cerr << "consent-script: store " << storeFile << " is not a JSON object\n";
            return 2;
        }
    }

    // The game's headless host without its main timeline: the consent controller takes its place.
    std::unique_ptr<platform::HeadlessHost> host;
    try {
        platform::HostOptions options;
        options.assetsDir = settings::kAssetsDir;
        host = std::make_unique<platform::HeadlessHost>(options);
    } catch (const std::exception& e) {
        std::cerr << "consent-script: " << e.what() << "\n";
        return 2;
    }
    platform::TempStorage storage;  // nothing of a trial run reaches the user's data
    auto& facade = privacy::PrivacyPolicy::INS();
    facade.setTransport(privacy::makeOfflineConsentTransport());  // every request fails, as without a network
    facade.popupSize = 1.19;  // as the game's gate sets it
    auto& stage = host->host().stage();
    auto main = std::make_shared<platform::MovieClip>();
    main->name = "main";
    stage.addChild(main);
    auto ctrl = privacy::CtrlEU::create(false);
    // The file's values are written as a script would write them, so that they take their types.
    privacy::ConsentVariables given;
    given.fromJson(storeJson);
    for (const auto& [name, value] : given.entries()) ctrl->setVal(name, value);
    main->addChild(ctrl);
    ctrl->setPosition(640, 384);
    ctrl->aspectStageWH = 1280.0 / 768.0;

    ctrl->parse(script);
    for (const auto& name : presses) {
        auto target = resolve(*ctrl, name);
        if (!target) {
            std::cerr << "consent-script: no element " << name << " in the current popup\n";
            continue;
        }
        auto b = target->getBounds(&stage);
        platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, true, b.x + b.width / 2, b.y + b.height / 2, true);
        target->dispatchEvent(down);
    }
    for (long i = 0; i < frames; ++i) host->step();
    std::cout << ctrl->dicVal.toJson().dump() << "\n";
    if (!screenshot.empty()) {
        // A plain room-coloured backdrop stands in for the game under the cover.
        platform::BitmapData picture(1280, 768, false, 0xFFF3E2C7);
        platform::Renderer::renderTo(picture, stage, {});
        auto png = platform::encodePng(picture);
        std::ofstream out(screenshot, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            std::cerr << "consent-script: cannot write " << screenshot << "\n";
            return 2;
        }
    }
    return 0;
}
