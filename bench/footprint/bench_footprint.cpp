// What a user meets when the game starts and runs: memory and start-up, measured on the real
// program under a virtual X display (Xvfb) and headless.
//   - peak resident memory of the desktop program playing the headless tour's script in its window,
//     and of the headless tour;
//   - memory growth of a long headless run that draws every frame, between frame 50,000 and the end;
//   - the art raster cache's peak against its budget over the tour, and the parsed art's (as SVG text);
//   - time from start to the first frame shown, as a ratio to a minimal SDL program that opens a
//     window of the same size and shows one cleared frame the same way (median of 11 starts each).
// `--frames=N` sets the long run's length (default 500,000); `--display=N` runs Xvfb on display :N
// instead of the first free one.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/core/Heap.h"
#include "platform/display/VectorShape.h"
#include "platform/host/HeadlessHost.h"

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kTour = std::string(COSY_SOURCE_DIR) + "/tools/tour/tour.script";

// The reference: a window of the game's size, one cleared frame shown through the window surface as
// the desktop host shows its frames, a line on stderr, then it waits to be ended.
// It also loads libcurl first: this program links the game's libraries, and libcurl was one of them
// when the figure's goal was set; the game now opens it after its first frame, and the reference
// stays the program it was.
int referenceWindow() {
    dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 3;
    SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 768,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
    SDL_UpdateWindowSurface(w);
    std::fprintf(stderr, "first frame shown\n");
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

struct Child {
    pid_t pid = -1;
    int err = -1;  // read end of its stderr
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir = "") {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(pipeFd[1]);
    c.err = pipeFd[0];
    return c;
}

// Reads the child's stderr until a line containing `marker` (true) or its end (false).
bool readUntil(int fd, const std::string& marker) {
    std::string seen;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, std::size_t(n));
        if (seen.find(marker) != std::string::npos) return true;
        if (seen.size() > (1 << 16)) seen.erase(0, seen.size() - marker.size());
    }
}

// Drains the child's stderr and waits for it; returns its peak resident memory in MB (-1: failed).
double finish(Child& c, bool terminate) {
    if (terminate) kill(c.pid, SIGTERM);
    char buf[4096];
    while (read(c.err, buf, sizeof buf) > 0) {
    }
    close(c.err);
    int status = 0;
    rusage ru{};
    if (wait4(c.pid, &status, 0, &ru) != c.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ru.ru_maxrss / 1024.0;
}

// On `number` when given (a display set aside for this run), else on the first free one.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
    explicit Xvfb(const std::string& number) {
        int fd[2];
        if (pipe(fd) != 0) return;
        std::string fdArg = std::to_string(fd[1]);
        Child c;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{"Xvfb", "-displayfd", fdArg, "-noreset", "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
        if (!number.empty()) args.insert(args.begin() + 1, ":" + number);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fd[1]);
        char buf[32] = {};
        ssize_t n = pid > 0 ? read(fd[0], buf, sizeof buf - 1) : 0;
        close(fd[0]);
        if (n > 0) display = ":" + std::to_string(std::atoi(buf));
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Milliseconds from the start of the program to its first frame shown (-1: it never showed one).
double startUp(const std::vector<std::string>& args, const std::string& display) {
    auto t0 = Clock::now();
    Child c = spawn(args, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    if (c.pid < 0) return -1;
    bool shown = readUntil(c.err, "first frame shown");
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    finish(c, true);
    return shown ? ms : -1;
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The tour on this process's headless host, then a long run that draws every frame while the
// pointer wanders over the last screen. Returns the growth between frame 50,000 and `frames`.
double longRun(int frames, double& rasterPeakMb, double& parsedPeakKb) {
    fs::path dir = fs::temp_directory_path() / ("bench-footprint-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    setenv("COSY_DATA_HOME", (dir / "data").c_str(), 1);  // a new device, as for the programs above
    platform::HostOptions options;
    options.assetsDir = settings::kAssetsDir;
    platform::HeadlessHost host(options);
    host.host().start();
    fs::path back = fs::current_path();
    fs::current_path(dir);
    std::ifstream tour(kTour);
    std::string script((std::istreambuf_iterator<char>(tour)), {});
    auto quit = script.rfind("\nquit");
    if (quit != std::string::npos) script.erase(quit);
    std::istringstream in(script);
    if (host.runScript(in, std::cerr) != 0) std::printf("the long run's tour stopped early\n");
    fs::current_path(back);
    fs::remove_all(dir);
    rasterPeakMb = platform::VectorShape::rasterPeakBytes() / double(1 << 20);
    parsedPeakKb = platform::SvgDocument::parsedPeakBytes() / 1024.0;

    platform::BitmapData frame(1280, 768, false);
    auto& stage = host.host().stage();
    double at50k = 0;
    for (int i = 1; i <= frames; ++i) {
        // Now and then the pointer moves on, over items and buttons (a move costs hit tests of the art).
        if (i % 100 == 0) stage.pointerMove(640 + 600 * std::sin(i * 0.0013), 384 + 360 * std::sin(i * 0.0021));
        host.step();
        host.host().presentFrame(frame);
        if (i == std::min(50000, frames)) at50k = residentMb();
    }
    return residentMb() - at50k;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--reference-window") == 0) return referenceWindow();
    int frames = 500000;
    std::string displayNumber;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--display=", 10) == 0) displayNumber = argv[i] + 10;
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string me = n > 0 ? std::string(self, std::size_t(n)) : argv[0];

    // Headless tour, as its own process.
    fs::path work = fs::temp_directory_path() / ("bench-footprint-tour-" + std::to_string(getpid()));
    fs::create_directories(work);
    // Each run starts as on a new device, with a data folder of its own (a stored play count, for
    // one, would bring up the rating dialog in the window's tour).
    auto fresh = [&](const std::string& leaf) {
        fs::create_directories(work / leaf);
        return "COSY_DATA_HOME=" + (work / leaf).string();
    };
    Child headless = spawn({COSY_GAME, "--headless", "--script", kTour}, {fresh("headless")}, work.string());
    double headlessMb = headless.pid > 0 ? finish(headless, false) : -1;

    Xvfb x(displayNumber);
    double desktopMb = -1, gameMs = -1, referenceMs = -1;
    if (x.display.empty()) {
        std::printf("no Xvfb: the desktop figures are left out\n");
    } else {
        Child desktop = spawn({COSY_GAME, "--script", kTour},
                              {"DISPLAY=" + x.display, "SDL_AUDIODRIVER=dummy", fresh("desktop")}, work.string());
        desktopMb = desktop.pid > 0 ? finish(desktop, false) : -1;
        std::vector<double> game, reference;
        for (int i = 0; i < 11; ++i) {  // interleaved, so that a busy moment of the machine hits both
            reference.push_back(startUp({me, "--reference-window"}, x.display));
            game.push_back(startUp({COSY_GAME}, x.display));
        }
        gameMs = median(game);
        referenceMs = median(reference);
        std::printf("start-up to the first frame, median of 11: game %.0f ms, minimal SDL program %.0f ms\n", gameMs,
                    referenceMs);
    }
    fs::remove_all(work);

    game::registerGameClasses();
    platform::keepLargeBlocksApart();  // as the program does
    double rasterPeakMb = 0, parsedPeakKb = 0;
    auto t0 = Clock::now();
    double growth = longRun(frames, rasterPeakMb, parsedPeakKb);
    std::printf("long run: %d frames drawn after the tour in %.0f s\n", frames,
                std::chrono::duration<double>(Clock::now() - t0).count());

    if (desktopMb > 0) std::printf("figure memory_desktop_tour_peak_mb %.0f goal 80\n", desktopMb);
    if (headlessMb > 0) std::printf("figure memory_headless_tour_peak_mb %.0f goal 120\n", headlessMb);
    std::printf("figure memory_growth_50k_to_end_mb %.1f goal 5\n", growth);
    std::printf("figure raster_cache_peak_mb %.1f goal %.0f\n", rasterPeakMb,
                platform::VectorShape::rasterBudget() / double(1 << 20));
    std::printf("figure parsed_art_peak_kb %.0f goal %.0f\n", parsedPeakKb,
                platform::SvgDocument::parsedBudget() / 1024.0);
    if (gameMs > 0 && referenceMs > 0) std::printf("figure startup_vs_minimal_sdl %.2f goal 1.3\n", gameMs / referenceMs);
    return 0;
}
