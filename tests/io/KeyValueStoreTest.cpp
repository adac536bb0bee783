#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

#include "IoTestSupport.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TempStorage.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using iotest::fileText;

// get() returns an optional, so an absent name (no value) differs from a name stored as null (a
// value that is null). getOr() falls back only in the first case: after set("UDID", nullptr) it
// returns null, not "fallback". remove() reports whether there was an entry, hence true and then
// false.
TEST(KeyValueStore, NeverWrittenIsNotStoredNull) {
    Context ctx;
    TempStorage tmp;
    auto& s = KeyValueStore::open("QuillFen_data");
    EXPECT_FALSE(s.get("UDID").has_value());
    EXPECT_FALSE(s.has("UDID"));
    EXPECT_EQ(s.getOr("UDID", "fallback"), "fallback");
    s.set("UDID", nullptr);
    ASSERT_TRUE(s.get("UDID").has_value());
    EXPECT_TRUE(s.get("UDID")->is_null());
    EXPECT_TRUE(s.has("UDID"));
    EXPECT_TRUE(s.getOr("UDID", "fallback").is_null());
    EXPECT_TRUE(s.remove("UDID"));
    EXPECT_FALSE(s.remove("UDID"));
    EXPECT_FALSE(s.has("UDID"));
}

// Code in different places may open the same name and must then share one set of entries and one
// pending state. Two objects for one name could write different contents to the same file.
TEST(KeyValueStore, OneObjectPerNameAndContext) {
    Context ctx;
    TempStorage tmp;
    auto& a = KeyValueStore::open("quillEU");
    auto& b = KeyValueStore::open("quillEU");
    auto& c = KeyValueStore::open("localization");
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(a.path(), tmp.root(StorageDir::App) / "kv" / "quillEU.json");
}

// Every type survives a write-out and a fresh context (the next run of the app).
TEST(KeyValueStore, TypedValuesSurviveTheNextRun) {
    // Held outside both blocks so that the same storage object serves the two contexts in turn.
    std::unique_ptr<TempStorage> tmp;
    Json level = {{"int_age", 8}, {"num_x", 2.5}, {"str_country", "GB"}, {"bol_ok", true}, {"int_agree", nullptr}};
    {
        Context ctx;
        tmp = std::make_unique<TempStorage>();
        auto& s = KeyValueStore::open("quillEU");
        s.set("level", level);
        s.set("defaultSettingsData", "btnMainConsent.scaleX:'0', onStart:' goto=game;'");
        s.set("int", 42);
        s.set("negative", -7);
        // 2 to the power of 40 is 1099511627776, which does not fit in 32 bits, so narrowing
        // integers on the way would show.
        s.set("big", std::int64_t{1} << 40);
        s.set("real", 3.0);
        s.set("fraction", 0.1);
        s.set("nan", std::numeric_limits<double>::quiet_NaN());
        s.set("inf", std::numeric_limits<double>::infinity());
        s.set("minusInf", -std::numeric_limits<double>::infinity());
        s.set("yes", true);
        s.set("no", false);
        s.set("null", nullptr);
        s.set("empty", "");
        s.set("unicode", "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x8F\xA0");
        s.set("list", Json::array({1, "two", nullptr, Json::array({3.5})}));
        // The file marks NaN, which JSON cannot express, with a one-key object: {"$num": "NaN"}. A
        // caller's own object of that shape must still come back as an object and not turn into a
        // number. The next two entries check the same for the names $obj and $bytes.
        s.set("wrapperLookalike", Json{{"$num", "NaN"}});
        s.set("wrapperLookalike2", Json{{"$obj", {{"a", 1}}}});
        s.set("wrapperLookalike3", Json{{"$bytes", "\xC3\xBF"}});
        // Bytes a popup script handed over that are not UTF-8, as a text and as a name.
        s.set("notUtf8", "Ma\xC3x\x80\xC0\xAF\xFF");
        s.set("notUtf8Name", Json{{"str_\xFF", 1}, {"str_ok", "\xFE"}});
        ASSERT_TRUE(s.flush());
    }
    {
        Context ctx;
        // Has to come before open(), so that the store of this new context reads the file written
        // in the first block.
        tmp->apply();
        auto& s = KeyValueStore::open("quillEU");
        EXPECT_EQ(*s.get("level"), level);
        EXPECT_TRUE(s.get("level")->at("int_agree").is_null());
        EXPECT_EQ(*s.get("defaultSettingsData"), "btnMainConsent.scaleX:'0', onStart:' goto=game;'");
        EXPECT_EQ(*s.get("int"), 42);
        // The comparison above would also accept 42.0, so the kind of number is asked for
        // separately.
        EXPECT_TRUE(s.get("int")->is_number_integer());
        EXPECT_EQ(*s.get("negative"), -7);
        EXPECT_EQ(s.get("big")->get<std::int64_t>(), std::int64_t{1} << 40);
        EXPECT_TRUE(s.get("real")->is_number_float()) << "3.0 stays a real";
        EXPECT_EQ(s.get("real")->get<double>(), 3.0);
        EXPECT_EQ(s.get("fraction")->get<double>(), 0.1);
        // NaN is unequal even to itself, so EXPECT_EQ cannot check it.
        EXPECT_TRUE(std::isnan(s.get("nan")->get<double>()));
        EXPECT_EQ(s.get("inf")->get<double>(), std::numeric_limits<double>::infinity());
        EXPECT_EQ(s.get("minusInf")->get<double>(), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(*s.get("yes"), true);
        EXPECT_EQ(*s.get("no"), false);
        EXPECT_TRUE(s.get("null")->is_null());
        EXPECT_EQ(*s.get("empty"), "");
        EXPECT_EQ(*s.get("unicode"), "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x8F\xA0");
        EXPECT_EQ(*s.get("list"), Json::array({1, "two", nullptr, Json::array({3.5})}));
        EXPECT_EQ(*s.get("wrapperLookalike"), (Json{{"$num", "NaN"}}));
        EXPECT_EQ(*s.get("wrapperLookalike2"), (Json{{"$obj", {{"a", 1}}}}));
        EXPECT_EQ(*s.get("wrapperLookalike3"), (Json{{"$bytes", "\xC3\xBF"}}));
        // Compared byte for byte: a dropped byte or a replacement character would fail here.
        EXPECT_EQ(*s.get("notUtf8"), "Ma\xC3x\x80\xC0\xAF\xFF");
        EXPECT_EQ(*s.get("notUtf8Name"), (Json{{"str_\xFF", 1}, {"str_ok", "\xFE"}}));
        EXPECT_FALSE(s.has("neverWritten"));
        // Entries keep the order of first writing.
        auto keys = s.keys();
        // Asserted rather than expected, because the lines below index the first three names.
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ(keys[0], "level");
        EXPECT_EQ(keys[1], "defaultSettingsData");
        EXPECT_EQ(keys[2], "int");
    }
}

// set() changes memory and marks the store dirty; advancing the frame does the write and clears
// the mark.
TEST(KeyValueStore, ChangesAreWrittenOutAtTheNextFrame) {
    Context ctx;
    TempStorage tmp;
    auto& s = KeyValueStore::open("localization");
    s.set("lang", "de");
    EXPECT_TRUE(s.dirty());
    EXPECT_FALSE(fileExists(s.path())) << "nothing is written inside set()";
    ctx.runtime().advanceFrame();
    EXPECT_FALSE(s.dirty());
    ASSERT_TRUE(fileExists(s.path()));
    // The blank after the colon is part of the match, so this also pins the spacing of the written
    // JSON.
    EXPECT_NE(fileText(s.path()).find("\"lang\": \"de\""), std::string::npos);
}

TEST(KeyValueStore, TheSameValueAgainIsNoChangeToWrite) {
    Context ctx;
    TempStorage tmp;
    auto& s = KeyValueStore::open("localization");
    s.set("lang", "de");
    ASSERT_TRUE(s.flush());
    s.set("lang", "de");
    EXPECT_FALSE(s.dirty());
    s.set("lang", "fr");
    EXPECT_TRUE(s.dirty());
    s.set("other", "de");  // a new key with a value the store already holds elsewhere
    ASSERT_TRUE(s.flush());
    s.set("other", "de");
    EXPECT_FALSE(s.dirty());
}

// Neither a flush nor a frame runs here, so the end of the context alone has to write the pending
// entry. The storage object is held outside the block and is therefore still alive when that
// happens.
TEST(KeyValueStore, ChangesAreWrittenOutWhenTheContextEnds) {
    std::unique_ptr<TempStorage> tmp;
    fs::path path;
    {
        Context ctx;
        tmp = std::make_unique<TempStorage>();
        auto& s = KeyValueStore::open("quillfeninstalledList");
        s.set("list", "3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40");
        // Copied, so that the check after the block does not touch a store whose context has
        // ended.
        path = s.path();
        EXPECT_FALSE(fileExists(path));
    }
    EXPECT_TRUE(fileExists(path));
    {
        Context ctx;
        tmp->apply();
        EXPECT_EQ(*KeyValueStore::open("quillfeninstalledList").get("list"), "3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40");
    }
}

TEST(KeyValueStore, ClearEmptiesTheStoreOnDisk) {
    Context ctx;
    TempStorage tmp;
    auto& s = KeyValueStore::open("QuillFen_data");
    s.set("UDID", "abc");
    s.set("other", 1);
    ASSERT_TRUE(s.flush());
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    ASSERT_TRUE(s.flush());
    // Reads the file again; without this the checks below would only repeat that memory is empty.
    s.reload();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_FALSE(s.has("UDID"));
}

// The file holds 1 while memory holds a pending 2. reload() replaces the entries with those on
// disk, so the 2 is lost without a write.
TEST(KeyValueStore, ReloadForgetsUnwrittenChanges) {
    Context ctx;
    TempStorage tmp;
    auto& s = KeyValueStore::open("x");
    s.set("a", 1);
    ASSERT_TRUE(s.flush());
    s.set("a", 2);
    s.reload();
    EXPECT_EQ(*s.get("a"), 1);
}

// Unreadable files and files of another format are set aside, never over an earlier copy: the last
// three are kept, newest first.
TEST(KeyValueStore, UnreadableFilesAreSetAsideAndTheLastFewKept) {
    Context ctx;
    TempStorage tmp;
    auto path = tmp.root(StorageDir::App) / "kv" / "quillEU.json";
    fs::create_directories(path.parent_path());
    const char* bad[] = {
        "{ \"entries\": { \"level\": [1, 2,",                                       // torn by something else
        "{\"format\": \"another program's settings\", \"entries\": {\"level\": 1}}",  // not ours
        "{\"entries\": {\"level\": 1}}",                                             // no format at all
        "\xFF\xFE{",
    };
    iotest::LogCapture log;
    // Opened while there is no file yet, so that each bad text is met by reload() in the loop.
    auto& s = KeyValueStore::open("quillEU");
    for (const char* text : bad) {
        std::ofstream(path, std::ios::binary) << text;
        s.reload();
        EXPECT_EQ(s.size(), 0u) << text;
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_TRUE(log.contains("unreadable"));
    auto aside = [&](int n) { return path.string() + ".unreadable." + std::to_string(n); };
    // Each refusal moves the earlier copies up by one number. After four refusals with three
    // copies kept, number 1 holds the fourth text, 2 the third and 3 the second, while the first
    // is gone.
    EXPECT_EQ(fileText(aside(1)), bad[3]);
    EXPECT_EQ(fileText(aside(2)), bad[2]);
    EXPECT_EQ(fileText(aside(3)), bad[1]);
    EXPECT_FALSE(fs::exists(aside(4)));
    // A refused file must not block the store: the normal path can be written and read again.
    s.set("level", 1);
    EXPECT_TRUE(s.flush());
    s.reload();
    EXPECT_EQ(*s.get("level"), 1);
}

// A store file beyond what the game writes (a script far larger than any answer, a value of a
// million numbers) is read like an unreadable one; the largest the game writes is read.
TEST(KeyValueStore, FilesBeyondWhatTheGameWritesAreUnreadable) {
    Context ctx;
    TempStorage tmp;
    auto path = tmp.root(StorageDir::App) / "kv" / "quillEU.json";
    fs::create_directories(path.parent_path());
    auto fileWith = [](const std::string& value) {
        return "{\"format\": \"cosy-rooms key-value store\", \"version\": 1, \"entries\": {\"defaultSettingsData\": " +
               value + "}}";
    };
    auto numbers = [](std::size_t n) { return Json(std::vector<int>(n, 0)).dump(); };
    // A popup script of the answer cap, every line break and quote escaped, beside the answers.
    std::string script;
    while (script.size() < (1u << 20) - 16) script += "txt1.text:\"a\"\n";
    struct Case {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"script over the file cap", fileWith(Json(std::string(KeyValueStore::kMaxFileBytes, 'x')).dump()), false},
        {"more values than any store holds", fileWith(numbers(KeyValueStore::kMaxValues)), false},
        {"the values the cap allows", fileWith(numbers(KeyValueStore::kMaxValues - 16)), true},
        {"the largest script the game keeps", fileWith(Json(script).dump()), true},
    };
    iotest::LogCapture log;
    auto& s = KeyValueStore::open("quillEU");
    for (auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        s.reload();
        EXPECT_EQ(s.has("defaultSettingsData"), c.read) << c.name;
        EXPECT_EQ(fs::exists(path.string() + ".unreadable.1"), !c.read) << c.name;
        fs::remove(path.string() + ".unreadable.1");
    }
}

// A file nested a hundred thousand levels deep is refused like any unreadable file instead of
// overflowing the stack; and a value the store could not read back is never written.
TEST(KeyValueStore, DeepNestingIsRefusedBothWays) {
    Context ctx;
    TempStorage tmp;
    auto path = tmp.root(StorageDir::App) / "kv" / "quillEU.json";
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "{\"entries\": {\"level\": " << std::string(100000, '[') << std::string(100000, ']') << "}}";
    iotest::LogCapture log;
    auto& s = KeyValueStore::open("quillEU");
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(log.contains("unreadable"));

    s.set("level", 1);
    ASSERT_TRUE(s.flush());
    Json deep = Json::array();
    // Starts from one empty array and wraps it 250 times, which gives 251 levels.
    for (int i = 0; i < 250; ++i) deep = Json::array({deep});
    s.set("deep", deep);
    // One value nested too deeply fails the whole write, so the file keeps its earlier contents,
    // which the reload below reads back.
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(log.contains("nested too deeply"));
    s.reload();
    EXPECT_EQ(*s.get("level"), 1) << "the file on disk is the last good one";
    EXPECT_FALSE(s.has("deep"));
    // Brackets inside texts are only text.
    s.set("brackets", std::string(1000, '['));
    // A thousand brackets are far more than the 251 levels refused above, so a depth count that
    // looked inside quoted text would refuse this value.
    EXPECT_TRUE(s.flush());
}

TEST(KeyValueStore, AFailedWriteIsReportedAndKeptPending) {
    Context ctx;
    TempStorage tmp;
    // A regular file cannot contain a folder, so creating blocked/app fails whatever rights the
    // test runs with.
    std::ofstream(tmp.base() / "blocked") << "a file where the folder should be";
    StorageDirs::current().setRoot(StorageDir::App, tmp.base() / "blocked" / "app");
    iotest::LogCapture log;
    auto& s = KeyValueStore::open("quillEU");
    s.set("level", 1);
    EXPECT_FALSE(s.flush());
    // The store stays dirty so that the value is not taken for saved, and writeFailed() tells this
    // state from an ordinary pending change.
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.writeFailed());
    EXPECT_TRUE(log.contains("not written"));
    // The per-frame write-out does not retry a failed store every frame...
    std::size_t lines = log.lines.size();
    ctx.runtime().advanceFrame();
    ctx.runtime().advanceFrame();
    // The failed flush was logged, so an unchanged number of lines shows that the two frames
    // reported no further failure.
    EXPECT_EQ(log.lines.size(), lines);
    // ...but an explicit flush does, and the value is still there.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(*s.get("level"), 1);
}

TEST(KeyValueStore, StoreNamesBecomeSafeFileNames) {
    EXPECT_EQ(KeyValueStores::fileNameFor("quillEU"), "quillEU.json");
    EXPECT_EQ(KeyValueStores::fileNameFor("QuillFen_data"), "QuillFen_data.json");
    EXPECT_EQ(KeyValueStores::fileNameFor("a/b"), "a%2Fb.json");
    EXPECT_EQ(KeyValueStores::fileNameFor(".."), "%2E..json");
    EXPECT_EQ(KeyValueStores::fileNameFor(""), "%00.json");
    Context ctx;
    TempStorage tmp;
    // Taken literally, this name would lead out of the kv folder; with the slash encoded it stays
    // a single file name inside it.
    auto& s = KeyValueStore::open("../escape");
    EXPECT_EQ(s.path().parent_path(), tmp.root(StorageDir::App) / "kv");
}

// encode() and decode() work on text alone, so no context or folder is needed. The entries are an
// ordered list of pairs, and "b" before "a" shows that they are not sorted by name.
TEST(KeyValueStore, FileFormatIsReadableJson) {
    std::string text = KeyValueStore::encode({{"b", 1}, {"a", "x"}, {"n", std::nan("")}});
    auto doc = Json::parse(text);
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["entries"]["b"], 1);
    EXPECT_EQ(doc["entries"]["n"], (Json{{"$num", "NaN"}}));
    EXPECT_LT(text.find("\"b\""), text.find("\"a\"")) << "written in entry order";
    auto back = KeyValueStore::decode(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[0].first, "b");
    EXPECT_EQ((*back)[1].first, "a");
    EXPECT_FALSE(KeyValueStore::decode("[]").has_value());
    EXPECT_FALSE(KeyValueStore::decode("{\"entries\": 5}").has_value());
    EXPECT_FALSE(KeyValueStore::decode("").has_value());
    // An empty store decodes to a list without entries, which differs from the missing result for
    // text that is refused.
    EXPECT_EQ(KeyValueStore::decode(KeyValueStore::encode({}))->size(), 0u);
}

}  // namespace
