// What the consent component reads back from its store at start: held to the caps of the network
// it came from, parsed in memory proportional to its size, and kept intact through odd bytes.
#include <fstream>
#include <sstream>

#include "ConsentFixture.h"
#include "HeapPeak.h"
#include "platform/net/HttpClient.h"

using namespace consent_test;

namespace {

std::string sampleScript() {
    std::ifstream in(std::string(COSY_SOURCE_DIR) + "/tools/service-standin/data/consent/scripts/default.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample's popups copied under new names until the script holds about `bytes`.
std::string scriptOfSize(std::size_t bytes) {
    std::string sample = sampleScript();
    auto open = sample.find("popup_group:{") + 13;
    std::string head = sample.substr(0, open), popups = sample.substr(open, sample.rfind('}') - open);
    std::string out = head;
    for (int i = 0; out.size() + popups.size() + 1 < bytes; ++i) {
        std::string copy = popups;
        for (auto p = copy.find("popup_"); p != std::string::npos; p = copy.find("popup_", p + 1)) copy.insert(p + 6, "c" + std::to_string(i) + "_");
        out += copy;
    }
    return out + "}";
}

class StoredInput : public ConsentFixture {
protected:
    struct Start {
        long long heapRise = 0;  // bytes, while the component started
        std::string agree;       // int_agree afterwards
        std::size_t requests = 0;
    };
    // A start with an agreement and `script` stored, read back from the store's file.
    Start startWithStored(const std::string& script) {
        auto scripted = std::make_shared<ScriptedService>();
        FreshStart fresh(adService, scripted);
        auto& store = platform::KeyValueStore::open("quillEU");
        store.set("level", platform::Json{{"int_agree", 1}, {"int_callback", 0}});
        store.set("defaultSettingsData", script);
        EXPECT_TRUE(store.flush());
        platform::Context::current().single<platform::KeyValueStores>().forget("quillEU");
        Start out;
        out.heapRise = heap_peak::during([&] { fresh.context.runFrames(2); });
        EXPECT_TRUE(fresh.gate->isInit());
        out.agree = facade().getGlobalValue("int_agree").toText();
        out.requests = scripted->scriptRequests().size();
        return out;
    }
};

TEST_F(StoredInput, AStoredScriptOverTheAnswerCapIsRefusedAndTheFallbackApplies) {
    std::string script = sampleScript();
    script.replace(script.find("str_content_rating=str_G;"), 0, "int_mark=1; ");
    EXPECT_EQ(startWithStored(script).agree, "1");  // the stored script's head runs, the agreement holds

    std::string tooLarge = script + std::string(platform::kMaxTextAnswerBytes + 1 - script.size(), ' ');
    log.lines.clear();
    Start s = startWithStored(tooLarge);
    EXPECT_TRUE(log.contains("stored popup script of 1048577 bytes is larger than any answer"));
    EXPECT_EQ(s.agree, "null");  // the settings fallback: the next start asks the service again
    EXPECT_EQ(s.requests, 0u);
}

TEST_F(StoredInput, ReadingAndParsingAStoredScriptTakesMemoryProportionalToItsSize) {
    if (!heap_peak::available()) GTEST_SKIP() << "no allocator hooks in this build";
    std::string small = sampleScript(), large = scriptOfSize(platform::kMaxTextAnswerBytes);
    ASSERT_GT(large.size(), 1'000'000u);
    long long base = startWithStored(small).heapRise;
    Start s = startWithStored(large);
    EXPECT_EQ(s.agree, "1");
    double perByte = double(s.heapRise - base) / double(large.size() - small.size());
    std::cout << "heap per stored script byte at start: " << perByte << "\n";
    EXPECT_LT(perByte, 8);
}

}  // namespace

namespace {

// A script's value with bytes that are no UTF-8 (a cut sequence, a lone continuation byte, an
// over-long form) is saved and read back; the answer beside it survives the next start.
TEST_F(StoredInput, InvalidUtf8FromAScriptSurvivesTheNextStart) {
    const std::string odd = "Ma\xC3x\x80\xC0\xAF\xFF";
    std::string script = "btnMainConsent.scaleX:'0', onStart:'str_name=str_" + odd + "; str_" + odd +
                         "=1; int_age=7; int_agree=1; save=1; goto=game;'";
    {
        auto scripted = std::make_shared<ScriptedService>();
        FreshStart first(adService, scripted, &storage);
        first.context.runFrames(1);
        scripted->answer(script);
        ASSERT_TRUE(first.gate->isInit());
        EXPECT_EQ(facade().getGlobalValue("str_name").toText(), odd);
    }
    auto scripted = std::make_shared<ScriptedService>();
    FreshStart next(adService, scripted, &storage);
    next.context.runFrames(1);
    EXPECT_TRUE(scripted->scriptRequests().empty());  // the agreement was read back
    EXPECT_EQ(facade().getGlobalValue("int_agree").toText(), "1");
    EXPECT_EQ(facade().getGlobalValue("int_age").toText(), "7");
    EXPECT_EQ(facade().getGlobalValue("str_name").toText(), odd);
    EXPECT_EQ(facade().getGlobalValue("str_" + odd).toText(), "1");
}

}  // namespace
