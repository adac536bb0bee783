#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "IoTestSupport.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageDirs.h"
#include "platform/storage/TempStorage.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Copies byte for byte, zero bytes included, so that binary content can be compared with a
// std::string.
std::string bytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Creates the missing folders and replaces what the file held. The stream is a temporary and
// closes at the end of the statement, so the bytes are in the file when the function returns.
void writeRaw(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// ---- directories ------------------------------------------------------------------------------------

TEST(StorageDirs, RootsAreSettablePerContext) {
    Context ctx;
    TempStorage tmp;
    EXPECT_EQ(StorageDirs::current().root(StorageDir::App), tmp.base() / "app");
    EXPECT_EQ(StorageDirs::current().root(StorageDir::Documents), tmp.base() / "documents");
    EXPECT_EQ(StorageDirs::current().root(StorageDir::User), tmp.base() / "user");
    StorageDirs::current().setRoot(StorageDir::User, tmp.base() / "elsewhere");
    EXPECT_EQ(*storagePath(StorageDir::User, "a/b.txt"), tmp.base() / "elsewhere" / "a" / "b.txt");
    {
        // While it lives, inner is the current context and answers current(). When the block ends,
        // ctx is current again with the root that was set before.
        Context inner;  // a fresh context has its own roots
        EXPECT_NE(StorageDirs::current().root(StorageDir::User), tmp.base() / "elsewhere");
    }
    EXPECT_EQ(StorageDirs::current().root(StorageDir::User), tmp.base() / "elsewhere");
}

using iotest::EnvGuard;

// With COSY_HEADLESS set and no COSY_DATA_HOME, each context gets a new folder that is deleted
// with it. The variables are set before the contexts are opened, and each context sits in a block
// of its own so that its end can be observed.
TEST(StorageDirs, HeadlessDefaultsAreAFreshTemporaryFolderPerContext) {
    EnvGuard env;
    env.set("COSY_HEADLESS", "1");  // as the test runner sets it
    env.set("COSY_DATA_HOME", nullptr);
    fs::path first;
    {
        Context ctx;
        first = StorageDirs::current().root(StorageDir::App);
        EXPECT_NE(first.string().find("cosy-rooms-data-"), std::string::npos) << first;
        EXPECT_EQ(first.filename(), "com.marlowby.cosyrooms");
        EXPECT_EQ(StorageDirs::current().root(StorageDir::Documents).parent_path().filename(), "marlowby-games");
        ASSERT_TRUE(writeTextRecord(*storagePath(StorageDir::App, "x/y.ptx"), "hello"));
        EXPECT_TRUE(fs::exists(first / "x" / "y.ptx"));
    }
    // The app root lies two levels below the temporary folder, so two steps up must be gone as
    // well, along with the file written above.
    EXPECT_FALSE(fs::exists(first.parent_path().parent_path())) << "the temporary folder goes with its context";
    {
        Context ctx;
        EXPECT_NE(StorageDirs::current().root(StorageDir::App), first);
    }
}

// Walks down the order of the sources: COSY_DATA_HOME first, then XDG_DATA_HOME, then .local/share
// below HOME. Each step opens a new Context after changing the environment, so no root of an
// earlier step can carry over.
TEST(StorageDirs, DesktopDefaultsFollowTheDataHome) {
    EnvGuard env;
    // Has to be removed, since the test runner sets it and the roots would then lie in a temporary
    // folder.
    env.set("COSY_HEADLESS", nullptr);
    env.set("COSY_DATA_HOME", "/tmp/cosy-data-home-test");
    {
        Context ctx;
        EXPECT_EQ(StorageDirs::current().root(StorageDir::App),
                  fs::path("/tmp/cosy-data-home-test/cosy-rooms/com.marlowby.cosyrooms"));
        EXPECT_EQ(StorageDirs::current().root(StorageDir::Documents),
                  fs::path("/tmp/cosy-data-home-test/marlowby-games/documents"));
        EXPECT_EQ(StorageDirs::current().root(StorageDir::User),
                  fs::path("/tmp/cosy-data-home-test/marlowby-games/user"));
    }
    env.set("COSY_DATA_HOME", nullptr);
    env.set("XDG_DATA_HOME", "/tmp/cosy-xdg-test");
    {
        Context ctx;
        EXPECT_EQ(StorageDirs::current().root(StorageDir::App),
                  fs::path("/tmp/cosy-xdg-test/cosy-rooms/com.marlowby.cosyrooms"));
    }
    // A relative XDG_DATA_HOME is passed over as if it were not set, and HOME decides.
    env.set("XDG_DATA_HOME", "relative/is/ignored");
    env.set("HOME", "/tmp/cosy-home-test");
    {
        Context ctx;
        EXPECT_EQ(StorageDirs::current().root(StorageDir::Documents),
                  fs::path("/tmp/cosy-home-test/.local/share/marlowby-games/documents"));
    }
    // Nothing was created by merely asking for the roots.
    EXPECT_FALSE(fs::exists("/tmp/cosy-data-home-test"));
    EXPECT_FALSE(fs::exists("/tmp/cosy-xdg-test"));
    EXPECT_FALSE(fs::exists("/tmp/cosy-home-test"));
}

TEST(StorageDirs, UnsafeRelativePathsAreRefused) {
    Context ctx;
    TempStorage tmp;
    iotest::LogCapture log;
    // Refused are an empty path, an absolute one and any path with an empty, "." or ".." part;
    // "a/" counts because the part after its slash is empty.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/.", "a/"})
        EXPECT_FALSE(storagePath(StorageDir::App, bad).has_value()) << bad;
    EXPECT_TRUE(log.contains("[Storage] refused path"));
    // Dots matter only when they make up a whole part, so "..a" and "a..b" are ordinary names.
    for (const char* good : {"a", "a/b/c.txt", "quillfen/interstitialAds/images/http@##x$png", "..a", "a..b"})
        EXPECT_TRUE(storagePath(StorageDir::App, good).has_value()) << good;
    // An empty path makes the file functions fail by their return value and not by an exception.
    EXPECT_FALSE(writeFile(fs::path(), "x"));
    EXPECT_FALSE(readTextRecord(fs::path()).has_value());
}

// ---- whole files -----------------------------------------------------------------------------------

TEST(Files, WholeFileRoundTripCreatesFolders) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::Documents, "quillfenmoreApps/101/11/ico.ibm");
    EXPECT_FALSE(fileExists(p));
    EXPECT_FALSE(readFile(p).has_value());
    // The length is given because the text contains zero bytes; without it the string would end
    // after 8 of the 11 bytes.
    std::string bin("\x89PNG\r\n\x1a\n\0\0\xFF", 11);
    ASSERT_TRUE(writeFile(p, bin));
    EXPECT_TRUE(fileExists(p));
    EXPECT_EQ(fileSize(p), 11u);
    EXPECT_EQ(bytesText(*readFile(p)), bin);
    // The second text is shorter than the first, so any rest of the old 11 bytes would show up
    // here.
    ASSERT_TRUE(writeFile(p, std::string_view("short")));
    EXPECT_EQ(bytesText(*readFile(p)), "short");
    // No temporary file is left beside it.
    int n = 0;
    for (auto& e : fs::directory_iterator(p.parent_path())) ++n, (void)e;
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(removeFile(p));
    EXPECT_FALSE(fileExists(p));
    EXPECT_TRUE(removeFile(p)) << "a missing file counts as removed";
}

// Files of other programs can be of any size: one over the cap is not read (a sparse file, so the test
// writes nothing), neither whole nor as a record.
TEST(Files, FilesOverTheSizeCapAreNotRead) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::Documents, "quillfeninstalledList/installedGames.str");
    writeRaw(p, "");
    fs::resize_file(p, kReadFileMaxBytes + 1);
    iotest::LogCapture log;
    EXPECT_FALSE(readFile(p).has_value());
    EXPECT_TRUE(log.contains("not read, larger than"));
    // A record is read as far as its count reaches, whatever follows: zero bytes of text here.
    EXPECT_EQ(readTextRecord(p), "");
    writeRaw(p, "12345");
    EXPECT_FALSE(readFile(p, 4).has_value());
    EXPECT_EQ(bytesText(*readFile(p, 5)), "12345");
}

// A named pipe where a store, record or cache file should be: read like an unreadable file, at once.
// Before its type was checked the open waited for a writer for ever; here a reader or writer that
// still waits after two seconds is let go by the test, so that the case fails instead of hanging.
TEST(Files, WhatIsNoRegularFileIsNeverOpened) {
    Context ctx;
    TempStorage tmp;
    auto pipeAt = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
        return p;
    };
    auto record = pipeAt(*storagePath(StorageDir::App, "privacyPolicyMarlowby/privacypolicy.ptx"));
    auto cache = pipeAt(*storagePath(StorageDir::Documents, "quillfenmoreApps/101/1/ico.ibm"));
    auto probe = pipeAt(*storagePath(StorageDir::Documents, "quillfenmoreApps/support.tss"));
    auto store = pipeAt(tmp.root(StorageDir::App) / "kv" / "quillEU.json");
    auto atOnce = [](auto fn, const fs::path& p, int letGo) {
        auto f = std::async(std::launch::async, fn);
        bool done = f.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        if (!done) ::close(::open(p.c_str(), letGo | O_NONBLOCK));  // the other end, so the wait ends
        f.wait();
        return done;
    };
    iotest::LogCapture log;
    EXPECT_TRUE(atOnce([&] { return readFile(cache).has_value(); }, cache, O_WRONLY));
    EXPECT_FALSE(readFile(cache).has_value());
    EXPECT_TRUE(atOnce([&] { return readTextRecord(record).has_value(); }, record, O_WRONLY));
    EXPECT_FALSE(readTextRecord(record).has_value());
    EXPECT_TRUE(log.contains("not a regular file"));
    EXPECT_TRUE(atOnce([&] { return probeWritable(probe); }, probe, O_RDONLY));
    EXPECT_FALSE(probeWritable(probe));
    EXPECT_TRUE(atOnce([&] { return KeyValueStore::open("quillEU").size(); }, store, O_WRONLY));
    EXPECT_EQ(KeyValueStore::open("quillEU").size(), 0u);
    EXPECT_TRUE(log.contains("unreadable"));
}

TEST(Files, EmptyFileIsAFileOfNoBytes) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::App, "empty.bin");
    ASSERT_TRUE(writeFile(p, std::string_view()));
    EXPECT_EQ(fileSize(p), 0u);
    // An empty file gives a value that holds no bytes, while a missing file gives no value at all.
    EXPECT_TRUE(readFile(p)->empty());
}

TEST(Files, WritingIntoAnUnwritablePlaceFailsAndLogs) {
    Context ctx;
    TempStorage tmp;
    // A file where a folder should be: works even for root, who ignores permission bits.
    writeRaw(tmp.base() / "blocked", "I am a file");
    // The root lies below a regular file, so its folders cannot be created and each write has to
    // fail.
    StorageDirs::current().setRoot(StorageDir::Documents, tmp.base() / "blocked" / "documents");
    iotest::LogCapture log;
    auto p = *storagePath(StorageDir::Documents, "quillfeninstalledList/installedGames.str");
    EXPECT_FALSE(writeFile(p, "x"));
    EXPECT_FALSE(writeTextRecord(p, "x"));
    EXPECT_FALSE(probeWritable(*storagePath(StorageDir::Documents, "quillfeninstalledList/support.tss")));
    EXPECT_TRUE(log.contains("[Storage]"));
    EXPECT_FALSE(readFile(p).has_value());
}

TEST(Files, WritesSoonAreReadBackInOrderAndTheirResultsComeInALaterFrame) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::Documents, "quillfen/interstitialAds/data.jst");
    std::vector<bool> results;
    for (int i = 0; i < 20; ++i)
        writeFileSoon(p, Bytes(std::size_t(1000 + i), std::uint8_t('a' + i % 26)), [&](bool ok) { results.push_back(ok); });
    // A read waits for the writes of its path: never an older file than was written.
    auto back = readFile(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 1019u);
    EXPECT_EQ(back->front(), std::uint8_t('a' + 19));
    EXPECT_TRUE(results.empty()) << "results are heard in a frame, on the game thread";
    ctx.runtime().advanceFrame();
    EXPECT_EQ(results, std::vector<bool>(20, true));

    // A file written at once after writes soon of the same path is what stays.
    writeFileSoon(p, Bytes(10, 'x'));
    ASSERT_TRUE(writeFile(p, "kept"));
    settleWrites();
    EXPECT_EQ(bytesText(*readFile(p)), "kept");
    ASSERT_TRUE(writeTextRecordSoon(p, "a set"));
    EXPECT_EQ(*readTextRecord(p), "a set");
    EXPECT_FALSE(writeTextRecordSoon(p, std::string(kTextRecordMaxBytes + 1, 'x'), [&](bool) { results.clear(); }));
    ctx.runtime().advanceFrame();
    EXPECT_EQ(results.size(), 20u) << "a refused record hears nothing";
    EXPECT_EQ(*readTextRecord(p), "a set");
}

TEST(Files, AFailedWriteSoonIsLoggedOnTheGameThread) {
    Context ctx;
    TempStorage tmp;
    writeRaw(tmp.base() / "blocked", "I am a file");
    auto p = tmp.base() / "blocked" / "documents" / "data.jst";
    iotest::LogCapture log;
    std::optional<bool> result;
    writeFileSoon(p, Bytes{1, 2, 3}, [&](bool ok) { result = ok; });
    settleWrites();
    EXPECT_FALSE(log.contains("[Storage]")) << "logged in a frame, not on the helper thread";
    ctx.runtime().advanceFrame();
    EXPECT_EQ(result, false);
    EXPECT_TRUE(log.contains("[Storage] cannot create folder"));
}

// Bytes made on the writing thread: the latest maker asked of a path is the one run, off the game
// thread; one that makes nothing leaves the file as it was and is heard as a failure.
TEST(Files, AWriteSoonMayMakeItsBytesOnTheWritingThread) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::Documents, "quillfen/made.bin");
    std::vector<std::thread::id> madeOn;
    std::mutex made;
    auto maker = [&](std::string text) {
        return [&, text] {
            std::lock_guard lock(made);
            madeOn.push_back(std::this_thread::get_id());
            return Bytes(text.begin(), text.end());
        };
    };
    std::vector<bool> results;
    for (const char* text : {"first", "second", "third"})
        writeFileSoon(p, maker(text), [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(bytesText(*readFile(p)), "third");
    for (auto id : madeOn) EXPECT_NE(id, std::this_thread::get_id());
    writeFileSoon(p, [] { return Bytes{}; }, [&](bool ok) { results.push_back(ok); });
    settleWrites();
    ctx.runtime().advanceFrame();
    EXPECT_EQ(bytesText(*readFile(p)), "third");
    ASSERT_FALSE(results.empty());
    EXPECT_FALSE(results.back());
    EXPECT_EQ(std::count(results.begin(), results.end(), true), long(results.size()) - 1);
}

TEST(Files, ProbeCreatesAnEmptyFile) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::Documents, "quillfenmoreApps/support.tss");
    EXPECT_TRUE(probeWritable(p));
    EXPECT_EQ(fileSize(p), 0u);
    writeRaw(p, "something");
    // Probing an existing file succeeds but destroys its content, so it must only be used on files
    // kept for that purpose.
    EXPECT_TRUE(probeWritable(p));
    EXPECT_EQ(fileSize(p), 0u) << "opened for writing: emptied";
}

// ---- text records ----------------------------------------------------------------------------------

struct RecordCase {
    // Becomes part of the test name, for which gtest allows only letters, digits and underscores.
    const char* name;
    std::string text;
    std::string bytes;
};

// gtest calls this to print a parameter; the name is readable where the raw bytes would not be.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class TextRecordEncoding : public ::testing::TestWithParam<RecordCase> {};

TEST_P(TextRecordEncoding, IsTwoByteBigEndianLengthThenUtf8) {
    const auto& c = GetParam();
    EXPECT_EQ(bytesText(*encodeTextRecord(c.text)), c.bytes);
    Bytes b(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(decodeTextRecord(b), c.text);
}

// The count is in bytes and not in characters: the utf8 case has 3 characters but 5 bytes, and 7
// with the count. Literals such as "\x01" "1" are split because a hex escape would otherwise take
// in the digit that follows.
INSTANTIATE_TEST_SUITE_P(Table, TextRecordEncoding,
                         ::testing::Values(RecordCase{"empty", "", std::string("\0\0", 2)},
                                           RecordCase{"one", "1", std::string("\0\x01" "1", 3)},
                                           RecordCase{"utf8", "\xC3\xA9t\xC3\xA9", std::string("\0\x05\xC3\xA9t\xC3\xA9", 7)},
                                           RecordCase{"list", "abc,def", std::string("\0\x07" "abc,def", 9)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextRecord, LongTextUsesBothLengthBytes) {
    std::string text(300, 'x');
    Bytes b = *encodeTextRecord(text);
    ASSERT_EQ(b.size(), 302u);
    // 300 is 1 * 256 + 44, high byte first, and 2 + 300 bytes make 302.
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 44);
    EXPECT_EQ(*decodeTextRecord(b), text);
}

// A text whose UTF-8 form does not fit the count is never written, neither torn nor cut: the file
// keeps the record it held, and the refusal is logged.
TEST(TextRecord, TextOverTheLimitIsRefusedAndTheOldRecordKept) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::App, "privacyPolicyMarlowby/privacypolicy.ptx");
    // 65535 is the largest number that two bytes can hold, so this is the longest text a record
    // can take; the file is 2 bytes longer.
    std::string exact(65535, 'b');
    ASSERT_TRUE(writeTextRecord(p, exact));
    EXPECT_EQ(fileSize(p), 65537u);
    EXPECT_EQ(readTextRecord(p), exact);
    iotest::LogCapture log;
    // The second text has only 65535 characters, but its last one takes two bytes, which makes
    // 65536: the limit applies to the UTF-8 bytes.
    for (const std::string& tooLong : {std::string(65536, 'a'), std::string(65534, 'a') + "\xC3\xA9"}) {
        EXPECT_FALSE(encodeTextRecord(tooLong).has_value());
        EXPECT_FALSE(writeTextRecord(p, tooLong));
        EXPECT_EQ(readTextRecord(p), exact);
    }
    EXPECT_TRUE(log.contains("refused to write"));
}

TEST(TextRecord, BrokenRecordsReadAsNone) {
    // Takes a std::string so that the cases can contain zero bytes, given an explicit length.
    auto dec = [](const std::string& s) { return decodeTextRecord(Bytes(s.begin(), s.end())); };
    EXPECT_FALSE(dec("").has_value());
    EXPECT_FALSE(dec("\x01").has_value());
    EXPECT_FALSE(dec(std::string("\0\x05" "abc", 5)).has_value()) << "shorter than its count";
    EXPECT_EQ(dec(std::string("\0\x02" "abcdef", 8)), "ab") << "bytes after the record are ignored";
    EXPECT_EQ(dec(std::string("\0\x02\xFF" "a", 4)), "\xEF\xBF\xBD" "a") << "ill-formed UTF-8 becomes U+FFFD";
}

TEST(TextRecord, FilesMissingGiveEmptyUnreadableGiveNone) {
    Context ctx;
    TempStorage tmp;
    auto p = *storagePath(StorageDir::App, "privacyPolicyMarlowby/agree.ptx");
    EXPECT_EQ(readTextRecord(p), "") << "a missing file reads as the empty text";
    ASSERT_TRUE(writeTextRecord(p, "1"));
    EXPECT_EQ(readTextRecord(p), "1");
    EXPECT_EQ(fileSize(p), 3u);
    writeRaw(p, "");
    EXPECT_FALSE(readTextRecord(p).has_value()) << "an empty file holds no record";
    // A count of 0x1000, which is 4096, with no text after it.
    writeRaw(p, std::string("\x10\x00", 2));
    EXPECT_FALSE(readTextRecord(p).has_value());
    fs::create_directories(*storagePath(StorageDir::App, "folder.ptx"));
    EXPECT_FALSE(readTextRecord(*storagePath(StorageDir::App, "folder.ptx")).has_value()) << "a folder is unreadable";
}

// ---- embedded resources ----------------------------------------------------------------------------

TEST(Resources, ReadAsUtf8TextFromTheResourceRoot) {
    Context ctx;
    TempStorage tmp;
    EXPECT_EQ(StorageDirs::current().resourceRoot(), fs::path(COSY_SOURCE_DIR) / "assets");
    StorageDirs::current().setResourceRoot(tmp.base() / "assets");
    writeRaw(tmp.base() / "assets" / "dictionaries" / "de.txt", "\xEF\xBB\xBFIDS_TR_NEW=NEU\n\xFF");
    EXPECT_EQ(readResourceText("dictionaries/de.txt"), "IDS_TR_NEW=NEU\n\xEF\xBF\xBD");
    // The bytes are returned unchanged: 3 for the byte order mark, 14 for the entry, 1 for the
    // line break and 1 for the 0xFF make 19. The text form above drops the mark and replaces the
    // 0xFF.
    EXPECT_EQ(readResourceBytes("dictionaries/de.txt")->size(), 19u);
    iotest::LogCapture log;
    EXPECT_FALSE(readResourceText("dictionaries/xx.txt").has_value());
    EXPECT_FALSE(readResourceText("../outside.txt").has_value());
    EXPECT_TRUE(log.contains("no resource"));
}

// Leaves the resource root at its default, so this test depends on the source folder being present
// when it runs.
TEST(Resources, TheRealAssetsFolderIsReadable) {
    Context ctx;
    auto text = readResourceText("library/FORMAT.md");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("Library manifest"), std::string::npos);
}

}  // namespace
