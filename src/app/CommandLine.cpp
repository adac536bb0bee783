#include "CommandLine.h"

#include <cstdlib>
#include <sstream>

#include "Settings.h"

namespace app {

const std::vector<OptionInfo>& options() {
    static const std::vector<OptionInfo> list{
        {"--fullscreen", nullptr, "Start in full screen (F11 switches between full screen and a window)."},
        {"--window", nullptr, "Start in a window (the default; F11 switches to full screen)."},
        {"--headless", nullptr,
         "Play without a window, on a virtual clock: for automation scripts, display dumps and screenshots. "
         "Without --script the game starts and stops at once."},
        {"--script", "FILE",
         "Play the automation script FILE: headless as fast as it goes, in the window in real time. "
         "One command a line (wait, click, down, move, up, touch, key, grownup, deactivate, activate, screenshot, dump, "
         "quit); "
         "the README describes them."},
        {"--assets", "DIR", "Read the game's pictures, sounds and texts from DIR instead of the installed data folder."},
        {"--freeze-after", "FRAMES",
         "In the window: stop the game after FRAMES frames and keep showing the last one (for looking at one frame)."},
        {"--help", nullptr, "Print this help and exit."},
        {"--version", nullptr, "Print the version and exit."},
    };
    return list;
}

const std::vector<EnvironmentInfo>& environment() {
    static const std::vector<EnvironmentInfo> list{
        {"COSY_DATA_HOME",
         "The folder the game keeps its data in, instead of $XDG_DATA_HOME (by default ~/.local/share)."},
        {"XDG_DATA_HOME", "The user's data folder, when COSY_DATA_HOME is not set."},
        {"COSY_PICTURES_DIR",
         "The folder the show screen's camera saves the finished room into, instead of the user's pictures folder "
         "(XDG_PICTURES_DIR of ~/.config/user-dirs.dirs, else ~/Pictures) and its \"Cosy Rooms\" folder."},
        {"COSY_HEADLESS",
         "When set (and not 0) without COSY_DATA_HOME, the game keeps its data in a new temporary folder that is "
         "removed when it ends, and opens no address (it logs it): for tests."},
        {"LC_ALL, LC_MESSAGES, LANG", "The first one set chooses the language of the game's texts (27 languages)."},
    };
    return list;
}

namespace {

std::string flagText(const OptionInfo& o) {
    return o.argument ? std::string(o.name) + " " + o.argument : std::string(o.name);
}

std::string dataFolders() {
    std::string maker = settings::kAppId;
    auto a = maker.find('.');
    auto b = a == std::string::npos ? a : maker.find('.', a + 1);
    maker = b == std::string::npos ? "cosy-rooms-maker" : maker.substr(a + 1, b - a - 1);
    return std::string("DATA/cosy-rooms/") + settings::kAppId + "/ (consent answers, the rooms, caches, counters) and DATA/" +
           maker + "-games/ (what the maker's games share), where DATA is $COSY_DATA_HOME, else $XDG_DATA_HOME, "
           "else ~/.local/share";
}

// roff escapes: a leading dot or quote would be a request, a backslash an escape, a hyphen a
// breakable dash.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

bool parseFrames(const char* text, int& frames) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (!*text || !end || *end || n < 0 || n > 1000000) return false;
    frames = int(n);
    return true;
}

}  // namespace

ParseResult parse(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--headless") line.headless = true;
        else if (a == "--fullscreen") line.fullScreen = true;
        else if (a == "--window") line.fullScreen = false;
        else if (a == "--help" || a == "-h") line.help = true;
        else if (a == "--version") line.version = true;
        else if (a == "--script") {
            if (!value(v)) return {std::nullopt, "option --script needs a FILE"};
            line.script = v;
        } else if (a == "--assets") {
            if (!value(v)) return {std::nullopt, "option --assets needs a DIR"};
            line.assetsDir = v;
        } else if (a == "--freeze-after") {
            if (!value(v)) return {std::nullopt, "option --freeze-after needs a number of FRAMES"};
            if (!parseFrames(v, line.freezeAfterFrames))
                return {std::nullopt, "option --freeze-after takes a number of frames from 0 to 1000000, not '" +
                                          std::string(v) + "'"};
        } else {
            return {std::nullopt, "unknown option '" + a + "'"};
        }
    }
    return {line, {}};
}

std::string usageLine() {
    std::string s = "usage: cosy-rooms";
    for (auto& o : options()) s += " [" + flagText(o) + "]";
    return s;
}

std::string helpText() {
    std::ostringstream out;
    out << usageLine() << "\n\n"
        << settings::kGameName << ", a room-decorating game for children of four to eight.\n\nOptions:\n";
    for (auto& o : options()) {
        std::string flag = flagText(o);
        out << "  " << flag << std::string(flag.size() < 22 ? 22 - flag.size() : 1, ' ') << o.help << "\n";
    }
    out << "\nEnvironment:\n";
    for (auto& e : environment()) out << "  " << e.name << "\n      " << e.help << "\n";
    out << "\nThe game keeps its data in " << dataFolders() << ".\n";
    return out.str();
}

std::string versionText() { return std::string("cosy-rooms ") + settings::kVersion + "\n"; }

std::string manualPage(const std::string& date) {
    std::ostringstream out;
    out << ".TH COSY-ROOMS 6 \"" << date << "\" \"cosy-rooms " << settings::kVersion << "\" \"Games\"\n"
        << ".SH NAME\ncosy\\-rooms \\- " << roff("room-decorating game for young children") << "\n"
        << ".SH SYNOPSIS\n.B cosy\\-rooms\n";
    for (auto& o : options()) {
        out << ".RB [ " << roff(o.name);
        if (o.argument) out << " \"\\ \" \\fI" << o.argument << "\\fR";
        out << " ]\n";
    }
    out << ".SH DESCRIPTION\n"
        << roff(std::string(settings::kGameName) +
                " is a room-decorating game for children of four to eight: a bedroom and a living room are "
                "furnished from six bars of furniture, toys and colours; pieces are dragged in, moved, scaled, "
                "turned, mirrored, recoloured and restacked, and a show screen presents the finished room.")
        << "\n.PP\n"
        << roff("Before play a consent form asks a grown-up about the player; the game shows advertising and "
                "the maker's other games.")
        << "\n.SH OPTIONS\n";
    for (auto& o : options()) {
        if (o.argument) out << ".TP\n.BI \"" << roff(o.name) << " \" " << o.argument << "\n";
        else out << ".TP\n.B " << roff(o.name) << "\n";
        out << roff(o.help) << "\n";
    }
    out << ".SH ENVIRONMENT\n";
    for (auto& e : environment()) out << ".TP\n.B " << roff(e.name) << "\n" << roff(e.help) << "\n";
    out << ".SH FILES\n"
        << roff("The game keeps its data in " + dataFolders() + ". Nothing of it leaves the computer but what the "
                "consent form allows the services below to receive. Removing the package leaves these folders; the "
                "settings corner's bin (behind the grown-up gate) erases what the game keeps, or delete them by hand.")
        << "\n.SH SERVICES\n"
        << roff("This build asks the consent service at ") << roff(settings::kConsentBase)
        << roff(", the promotion service at ") << roff(settings::kPromoBase) << roff(" and the ad server at ")
        << roff(*settings::kAdsBase ? settings::kAdsBase : "(none)") << ".\n"
        << ".SH EXIT STATUS\n"
        << roff("0 when the game was left, 1 when a script line failed, 2 for an unknown option or an unreadable "
                "script, 3 without a display, 4 when the assets folder is missing or incomplete.")
        << "\n.SH SEE ALSO\n"
        << roff("/usr/share/doc/cosy-rooms/ for the changelog and the copyright.") << "\n";
    return out.str();
}

}  // namespace app
