#pragma once
#include <optional>
#include <string>
#include <vector>

// The program's command line in one place: the options and environment variables it reads are
// listed once, and both `--help` and the manual page (packaging/, cosy-rooms.6) are written from
// that list, so the two cannot tell different stories.
namespace app {

struct OptionInfo {
    const char* name;      // "--script"
    const char* argument;  // "FILE", or nullptr for a flag
    const char* help;      // one or two sentences
};

struct EnvironmentInfo {
    const char* name;
    const char* help;
};

const std::vector<OptionInfo>& options();
const std::vector<EnvironmentInfo>& environment();

struct CommandLine {
    bool headless = false;
    std::optional<bool> fullScreen;  // --fullscreen / --window; unset: the window as it was made
    std::string script;
    std::optional<std::string> assetsDir;
    int freezeAfterFrames = -1;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<CommandLine> line;  // empty: refused, `error` says why
    std::string error;
};

ParseResult parse(int argc, const char* const* argv);

std::string usageLine();
// The text of `--help`: the usage, every option and variable, and where the game keeps its data.
std::string helpText();
std::string versionText();
// The manual page in roff (man(7)), section 6, dated `date` (YYYY-MM-DD).
std::string manualPage(const std::string& date);

}  // namespace app
