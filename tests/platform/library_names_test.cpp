// Every library symbol and instance name the code looks up must exist in the game's library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(GameLibrary, LoadsAndHoldsEveryNameTheCodeLooksUp) {
    Context ctx;
    Library& lib = Library::current();
    ASSERT_NO_THROW(lib.load(settings::kAssetsDir));

    std::set<std::string> symbols, instances;
    for (auto& s : lib.symbolNames()) {
        symbols.insert(s);
        for (auto& n : lib.childNames(s)) instances.insert(n);
    }
    // Symbol lookups: create / createAs / bind; instance lookups: getChildByName / child<T>.
    // Only lookups whose whole argument is a literal: names put together at run time are checked by
    // the tests of the code that builds them.
    std::regex symbolCall(R"re((?:create|createAs<[^>]*>|bind<[^>]*>)\(\s*"([^"]+)"\s*\))re");
    std::regex childCall(R"re((?:getChildByName|child<[^>]*>)\(\s*"([^"]+)"\s*\))re");
    std::vector<std::string> missing;
    fs::path src = fs::path(COSY_SOURCE_DIR) / "src";
    for (auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        if (e.path().string().find("/platform/") != std::string::npos) continue;  // the runtime looks up nothing by name
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        for (std::sregex_iterator it(body.begin(), body.end(), symbolCall), end; it != end; ++it)
            if (!symbols.count((*it)[1])) missing.push_back("symbol " + (*it)[1].str() + " (" + e.path().filename().string() + ")");
        for (std::sregex_iterator it(body.begin(), body.end(), childCall), end; it != end; ++it)
            if (!instances.count((*it)[1])) missing.push_back("instance " + (*it)[1].str() + " (" + e.path().filename().string() + ")");
    }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s;
        for (auto& m : missing) s += m + "\n";
        return s;
    }();
}
