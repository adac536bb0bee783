// Replays every input the media fuzzers keep (tests/media/fuzz/corpus-*): each must be read
// without a crash, a picture either decoded or refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/media/ImageCodec.h"
#include "platform/media/SimpleHtml.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {
std::vector<fs::path> corpus(const char* name) {
    fs::path dir = fs::path(COSY_SOURCE_DIR) / "tests" / "media" / "fuzz" / name;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != ".gitkeep") files.push_back(e.path());
    return files;
}
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(FuzzReplay, HtmlCorpus) {
    auto files = corpus("corpus-html");
    ASSERT_FALSE(files.empty());
    for (auto& f : files) {
        StyledText s = readSimpleHtml(read(f), 12);
        for (auto& r : s.runs) EXPECT_LT(r.begin, r.end) << f;
    }
}

TEST(FuzzReplay, ImageCorpus) {
    auto files = corpus("corpus-image");
    ASSERT_FALSE(files.empty());
    for (auto& f : files) {
        std::string bytes = read(f);
        DecodeResult r = decodeImage(Bytes(bytes.begin(), bytes.end()));
        EXPECT_TRUE(r.bitmap || !r.error.empty()) << f;
        // The seeds are good pictures of the kinds servers send (grey, 16-bit, progressive ...).
        if (f.filename().string().rfind("found-", 0) != 0) {
            EXPECT_TRUE(r) << f << ": " << r.error;
        }
    }
}
