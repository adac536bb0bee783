// Cosy Rooms: the desktop program and the headless runner.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "Settings.h"
#include "game/GameClasses.h"
#include "localization/LocQUILLFEN.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/assets/Library.h"
#include "platform/core/Heap.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"

namespace {
namespace fs = std::filesystem;

// The program in its build folder plays the source tree's assets; any other copy of it (installed
// under a prefix, or unpacked from the package anywhere) the data folder at the same place beside it.
std::string defaultAssetsDir() {
    // With an error code the filesystem calls below report failure instead of throwing, which
    // matters because main calls this outside its try block.
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return settings::kAssetsDir;
    fs::path dir = program.parent_path();
    // equivalent compares the directories themselves, not their spelling, so a symlinked path
    // still matches. Where the build folder does not exist it yields false and the installed
    // layout is used.
    if (fs::equivalent(dir, settings::kBuildDir, ec)) return settings::kAssetsDir;
    return (dir / settings::kInstalledAssetsDir).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepLargeBlocksApart();
    app::ParseResult parsed = app::parse(argc, argv);
    if (!parsed.line) {
        std::cerr << "cosy-rooms: " << parsed.error << "\n" << app::usageLine() << "\n";
        return 2;
    }
    const app::CommandLine& line = *parsed.line;
    if (line.help) {
        std::cout << app::helpText();
        return 0;
    }
    if (line.version) {
        std::cout << app::versionText();
        return 0;
    }
    const bool headless = line.headless;
    const std::string& script = line.script;
    platform::HostOptions options;
    options.assetsDir = line.assetsDir ? *line.assetsDir : defaultAssetsDir();
    options.title = settings::kGameName;
    options.icon = "art/icon.svg";
    options.requiredAssets = localization::LocQUILLFEN::dictionaryFiles();
    for (auto& file : localization::LocalizationGAMETITLE::dictionaryFiles()) options.requiredAssets.push_back(file);
    options.requiredAssets.push_back(options.icon);
    options.freezeAfterFrames = line.freezeAfterFrames;
    options.fullScreen = line.fullScreen.value_or(false);
    game::registerGameClasses();
    std::ifstream in;
    if (!script.empty()) {
        in.open(script);
        if (!in) {
            std::cerr << "cosy-rooms: cannot read script " << script << "\n";
            return 2;
        }
    }
    try {
        if (!headless) {
            platform::DesktopHost desktop(options);
            return desktop.run(script.empty() ? nullptr : &in);
        }
        platform::HeadlessHost host(options);
        host.host().context().app().device.systemLanguage = platform::systemLanguageFromLocale();
        host.host().start();
        if (script.empty()) return 0;
        const int rc = host.runScript(in, std::cerr);
        // The run ends as the app quits, whatever the script's last line: what the game keeps is
        // written out (the rooms changed within the last second too).
        host.host().context().app().exit();
        return rc;
    } catch (const platform::NoDisplay& e) {
        std::cerr << "cosy-rooms: no display (" << e.what() << ")\n";
        return 3;
    } catch (const platform::LibraryError& e) {
        std::cerr << "cosy-rooms: asset library: " << e.what() << "\n";
        return 4;
    } catch (const std::exception& e) {
        std::cerr << "cosy-rooms: " << e.what() << "\n";
        return 1;
    }
}
