// The installed-games registry in its four places, the native extension's wrapper and its desktop
// side.
#include <gtest/gtest.h>

#include <fstream>

#include "PromoFixture.h"
#include "platform/core/Context.h"
#include "platform/services/NativeExtension.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TempStorage.h"
#include "privacy/CtrlEU.h"
#include "promotion/StorageInstalledGames.h"
#include "promotion/extension/PackageManagerEvent.h"
#include "promotion/extension/Quillfen.h"

using platform::StorageDir;
using promotion::StorageInstalledGames;
using promotion::extension::PackageManagerEvent;
using promotion::extension::Quillfen;

namespace {

// Drives the installed-games registry, the native extension wrapper and its desktop implementation
// through what they leave behind: files, store entries, events and recorded native calls. The
// registry tests plant their data before constructing StorageInstalledGames, because the
// constructor itself merges the places and saves the result. The wrapper tests swap in a fake
// extension through the service of the current platform::Context, so a context has to exist first
// and a new one starts without the earlier instance. The last test joins both halves: a native
// status message leads to a request whose answer removes keys from the registry.
class Registry : public ::testing::Test {
protected:
    std::filesystem::path file(StorageDir dir) { return storage.root(dir) / StorageInstalledGames::FILE; }
    // A failed ASSERT in a helper leaves only the helper, so the test body would still go on after
    // the reported failure.
    void put(StorageDir dir, const std::string& text) { ASSERT_TRUE(platform::writeTextRecord(file(dir), text)); }
    void putBytes(StorageDir dir, const std::string& bytes) { ASSERT_TRUE(platform::writeFile(file(dir), bytes)); }
    // A missing file gives nullopt and an empty record gives "", so a test can tell "never
    // written" from "written empty".
    std::optional<std::string> read(StorageDir dir) {
        if (!platform::fileExists(file(dir))) return std::nullopt;
        return platform::readTextRecord(file(dir));
    }
    platform::KeyValueStore& store() { return platform::KeyValueStore::open(StorageInstalledGames::STORE); }
    // The documents directory below a plain file, so that nothing can be written there.
    void blockDocuments() {
        // The temporary stream closes at the end of this statement, so the plain file is on disk
        // before the root is moved below it. No directory can be created under a regular file,
        // whatever the user's permissions.
        std::ofstream(storage.base() / "blocked") << "x";
        platform::StorageDirs::current().setRoot(StorageDir::Documents, storage.base() / "blocked" / "documents");
    }

    // Declared before the storage, so the context is already there when the storage is built and
    // outlives it on teardown.
    platform::Context ctx;
    platform::TempStorage storage;
};

// Each place is read from its last key to its first: "app1,app2,app3" gives app3, app2, app1. From
// "doc1,app2,ab" only doc1 is added, since ab has two characters and app2 is already known. The
// store's list comes after the three files, and the game's own key is appended last.
TEST_F(Registry, SourcesMergeInOrderEachReversedSkippingShortAndKnownKeys) {
    put(StorageDir::App, "app1,app2,app3");
    put(StorageDir::Documents, "doc1,app2,ab");
    put(StorageDir::User, ",,usr1,,x");
    store().set("list", "kv1,app1");
    StorageInstalledGames games("mine");
    EXPECT_EQ(games.keys(), std::vector<std::string>({"app3", "app2", "app1", "doc1", "usr1", "kv1", "mine"}));
    // The next save writes that order to every place, followed by the new key.
    std::string text = "app3,app2,app1,doc1,usr1,kv1,mine";
    for (auto dir : {StorageDir::App, StorageDir::Documents, StorageDir::User}) EXPECT_EQ(read(dir), text);
    EXPECT_EQ(store().get("list"), platform::Json(text));
    EXPECT_TRUE(platform::fileExists(storage.root(StorageDir::Documents) / StorageInstalledGames::PROBE));
}

// The user file is readable here, yet it counts as a shared place: once the documents directory
// cannot be written, it is neither merged nor saved to. That is why usr1 is missing from the list
// and its file stays as it was.
TEST_F(Registry, WithoutASharedDirectoryOnlyThePrivatePlacesAreUsed) {
    put(StorageDir::User, "usr1");
    blockDocuments();
    StorageInstalledGames games("mine");
    EXPECT_FALSE(games.externalWrite());
    EXPECT_EQ(games.istalledGames(), "mine");
    EXPECT_EQ(read(StorageDir::App), "mine");
    EXPECT_EQ(read(StorageDir::User), "usr1") << "not read and not written";
}

TEST_F(Registry, DamagedFilesLoadAsThePartSays) {
    // A record is a two-byte length, high byte first, then the text. Length 0x20 promises 32 bytes
    // where 7 follow, so the whole record is dropped; length 7 before "abc,def,ghi" reads
    // "abc,def" and ignores the rest. A dropped file does not stop the load: kv1 still comes from
    // the store.
    struct Case {
        const char* name;
        // Bytes starting with a zero need the explicit length in the table, as a plain literal
        // would end at that zero.
        std::string bytes;  // the app file's raw bytes
        std::vector<std::string> keys;
    } cases[] = {
        {"empty file", "", {"kv1", "mine"}},
        {"one byte", std::string(1, '\0'), {"kv1", "mine"}},
        {"torn record", std::string("\0\x20", 2) + "abc,def", {"kv1", "mine"}},
        {"bytes after the record", std::string("\0\x07", 2) + "abc,def,ghi", {"def", "abc", "kv1", "mine"}},
        {"commas and short keys", std::string("\0\x0c", 2) + ",,a,bb,,ccc,", {"ccc", "kv1", "mine"}},
    };
    for (const auto& c : cases) {
        // The fresh context has to be pointed at the same temporary directories again, hence the
        // apply before any file is touched.
        platform::Context run;
        storage.apply();
        putBytes(StorageDir::App, c.bytes);
        // The constructor in the case before saved its merged list here too; left in place, those
        // keys would join this case's result.
        platform::removeFile(file(StorageDir::Documents));
        platform::removeFile(file(StorageDir::User));
        store().set("list", "kv1");
        StorageInstalledGames games("mine");
        EXPECT_EQ(games.keys(), c.keys) << c.name;
    }
}

TEST_F(Registry, AKnownKeyWritesNothingAndRemovalSaves) {
    // The list already holds the game's own key, so the constructor has nothing to add and skips
    // the save.
    store().set("list", "aaa,mine");
    store().flush();
    StorageInstalledGames games("mine");
    EXPECT_FALSE(platform::fileExists(file(StorageDir::App))) << "already registered: nothing written";
    // Removing a key that is not in the list must not cause a save either; the file's absence
    // shows it.
    games.installedGamesRemoveThis("nope");
    EXPECT_FALSE(platform::fileExists(file(StorageDir::App)));
    games.installedGamesRemoveThis("aaa");
    EXPECT_EQ(read(StorageDir::App), "mine");
    EXPECT_EQ(store().get("list"), platform::Json("mine"));
}

TEST_F(Registry, ATextBeyondTheRecordIsNotWrittenOverTheFiles) {
    std::string many;
    // Each key has 8 characters, so 8000 of them with 7999 commas make 71999, more than the 65535
    // a two-byte length can express.
    for (int i = 0; i < 8000; ++i) many += (i ? "," : "") + std::string("key") + std::to_string(10000 + i);
    store().set("list", many);
    put(StorageDir::App, "old1");
    StorageInstalledGames games("mine");
    EXPECT_EQ(games.keys().size(), 8002u);
    EXPECT_EQ(read(StorageDir::App), "old1") << "the record refuses it; the file keeps its text";
    // The store has no such limit and takes the full list. old1 and mine add four characters and a
    // comma each, which makes the 10.
    EXPECT_EQ(store().get("list").value().get<std::string>().size(), many.size() + 10);
}

// ---- the wrapper ----

class Wrapper : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the context and the fake exist although
    // they are declared below.
    Wrapper() { platform::NativeExtensionService::install(native); }
    platform::Context ctx;
    std::shared_ptr<platform::FakeNativeExtension> native = std::make_shared<platform::FakeNativeExtension>();
};

TEST_F(Wrapper, OneInstanceUntilDisposedAndNoOtherConstruction) {
    Quillfen::init("ignored");
    Quillfen& first = Quillfen::service();
    EXPECT_EQ(&Quillfen::service(), &first);
    EXPECT_EQ(native->contextsCreated, 1);
    try {
        Quillfen direct;
        FAIL() << "constructed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The singleton has already been created. Use Quillfen.service to access the functionality");
    }
    // Disposing gives up the instance, so the next service() has to create a second native
    // context.
    first.dispose();
    Quillfen::service();
    EXPECT_EQ(native->contextsCreated, 2);

    // The instance made above belongs to the outer context. Under this one init has to make its
    // own, and throws because the fake offers no native context.
    platform::Context other;
    auto none = std::make_shared<platform::FakeNativeExtension>();
    none->available = false;
    platform::NativeExtensionService::install(none);
    try {
        Quillfen::init();
        FAIL() << "made without a context";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The native extension context could not be created");
    }
}

TEST_F(Wrapper, CallsAndTheirFailureDefaults) {
    native->answers = {{"isSupported", true}, {"version", "2.0"}, {"implementation", "android"}, {"deviceUniqueId", "V-1"}};
    auto& q = Quillfen::service();
    EXPECT_TRUE(Quillfen::isSupported());
    // The wrapper's own version is a constant and differs from the "2.0" the native side answers.
    EXPECT_EQ(q.version(), "1.1.129");
    EXPECT_EQ(q.nativeVersion(), "2.0");
    EXPECT_EQ(q.implementation(), "android");
    EXPECT_EQ(q.uniqueId(), "V-1");
    // Called without an argument, uniqueId asks for the "vendor" kind.
    EXPECT_EQ(native->calls.back().args, std::vector<platform::Json>({"vendor"}));

    // Only the two descriptive calls fall back to a default. A failing identifier or support check
    // reaches the caller as an exception, so callers have to handle it.
    native->failing = {{"version", "x"}, {"implementation", "x"}, {"deviceUniqueId", "no id"}, {"isSupported", "x"}};
    EXPECT_EQ(q.nativeVersion(), "0");
    EXPECT_EQ(q.implementation(), "unknown");
    EXPECT_THROW(q.uniqueId(), platform::NativeExtensionError);
    EXPECT_THROW(Quillfen::isSupported(), platform::NativeExtensionError);
}

TEST_F(Wrapper, StatusNotificationsBecomeEvents) {
    auto& q = Quillfen::service();
    std::vector<std::string> seen;
    q.addEventListener(PackageManagerEvent::PACKAGE_REMOVED, [&](platform::Event& e) {
        auto& p = dynamic_cast<PackageManagerEvent&>(e);
        seen.push_back("removed:" + p.packageName.value_or("<none>"));
        auto copy = p.clone();
        EXPECT_EQ(copy->packageName, p.packageName);
        EXPECT_EQ(copy->type(), p.type());
    });
    q.addEventListener(platform::ErrorEvent::ERROR, [&](platform::Event& e) {
        seen.push_back("error:" + dynamic_cast<platform::ErrorEvent&>(e).text);
    });
    native->failing = {{"addEventListener", "refused"}};
    q.addEventListener(PackageManagerEvent::PACKAGE_REMOVED, [](platform::Event&) {});
    // Two calls for three listeners: the error listener is not passed on to the native side.
    EXPECT_EQ(native->calls.size(), 2u) << "the native side is asked for removals each time, a refusal ignored";
    EXPECT_EQ(native->calls[0].args, std::vector<platform::Json>({PackageManagerEvent::PACKAGE_REMOVED}));

    // The status code picks the event and the second text is its payload. An unreadable payload
    // still dispatches the removal, without a package name, while an unknown code dispatches
    // nothing.
    native->sendStatus("packagemanager:packageremoved", R"({"packageName":"com.maker.farm"})");
    native->sendStatus("packagemanager:packageremoved", "not json");
    native->sendStatus("extension:error", "it broke");
    native->sendStatus("something:else", "x");
    EXPECT_EQ(seen, std::vector<std::string>({"removed:com.maker.farm", "removed:<none>", "error:it broke"}));
}

// ---- the desktop side ----

TEST(DesktopExtension, VendorIdIsAStableKeyedHashThatRevealsNothing) {
    const std::string machine = "4c4c4544003957108052b4c04f4d3232";
    std::string id = platform::DesktopNativeExtension::vendorId(machine, 1000, std::string(64, 'a'));
    EXPECT_EQ(id, platform::DesktopNativeExtension::vendorId(machine, 1000, std::string(64, 'a')));
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-');
    EXPECT_EQ(id.find("4C4C4544"), std::string::npos);
    // Changes one input at a time, so an input left out of the hash would show up as an equal
    // identifier.
    for (auto other : {platform::DesktopNativeExtension::vendorId(machine, 1001, std::string(64, 'a')),
                       platform::DesktopNativeExtension::vendorId(machine, 1000, std::string(64, 'b')),
                       platform::DesktopNativeExtension::vendorId(machine + "0", 1000, std::string(64, 'a'))})
        EXPECT_NE(other, id);
}

TEST(DesktopExtension, AnswersTheWrappersCallsAndKeepsItsKeyAcrossRuns) {
    platform::Context outer;
    platform::TempStorage storage;
    auto machineId = storage.base() / "machine-id";
    std::ofstream(machineId) << "0f1e2d3c4b5a69788796a5b4c3d2e1f0\n";
    std::string first;
    // Each turn has a new context and a new extension object, so the identifier can only stay
    // equal through the key kept in the storage and the machine id file.
    for (int run = 0; run < 2; ++run) {
        platform::Context ctx;
        storage.apply();
        // The paths are candidates: the first does not exist, and the id is then taken from the
        // second.
        platform::NativeExtensionService::install(
            std::make_shared<platform::DesktopNativeExtension>(std::vector<std::filesystem::path>{"/nonexistent", machineId}));
        auto& q = Quillfen::service();
        EXPECT_TRUE(Quillfen::isSupported());
        EXPECT_EQ(q.nativeVersion(), platform::DesktopNativeExtension::NATIVE_VERSION);
        EXPECT_EQ(q.implementation(), "desktop");
        std::string id = q.uniqueId();
        if (run == 0) first = id;
        EXPECT_EQ(id, first) << "the same on the next start";
        EXPECT_EQ(id.find("0F1E2D3C"), std::string::npos);
        EXPECT_THROW(q.uniqueId("advertising"), platform::NativeExtensionError);
    }
    EXPECT_TRUE(platform::fileExists(storage.root(StorageDir::User) / platform::DesktopNativeExtension::KEY_FILE));

    // The key file from the runs above is still there, but a key alone is not enough for an
    // identifier.
    platform::Context none;
    storage.apply();
    platform::NativeExtensionService::install(
        std::make_shared<platform::DesktopNativeExtension>(std::vector<std::filesystem::path>{"/nonexistent"}));
    EXPECT_THROW(Quillfen::service().uniqueId(), platform::NativeExtensionError) << "no machine id, no identifier";
    EXPECT_FALSE(platform::NativeExtensionService::current().createContext("com.other.Plugin"));
}

// What identifies the player is the user's alone: the vendor key, the installed games in their three
// places, the stores (consent answers, the identifier last registered) and the notice bar's "agree".
// One left readable by an earlier version is made so when it is next read.
TEST_F(Registry, FilesThatIdentifyThePlayerAreTheUsersAlone) {
    namespace fs = std::filesystem;
    auto machineId = storage.base() / "machine-id";
    std::ofstream(machineId) << "0f1e2d3c4b5a69788796a5b4c3d2e1f0\n";
    auto extension = [&] {
        platform::NativeExtensionService::install(
            std::make_shared<platform::DesktopNativeExtension>(std::vector<std::filesystem::path>{machineId}));
        Quillfen::service().uniqueId();
    };
    extension();
    StorageInstalledGames games("mine");
    platform::KeyValueStore::open(privacy::CtrlEU::SAVE_NAME).set("level", platform::Json{{"int_age", 7}});
    platform::KeyValueStore::open(privacy::CtrlEU::SAVE_NAME).flush();
    privacy::PrivacyPolicy::INS().saveAgree();

    std::vector<fs::path> files{storage.root(StorageDir::User) / platform::DesktopNativeExtension::KEY_FILE,
                                file(StorageDir::App), file(StorageDir::Documents), file(StorageDir::User),
                                storage.root(StorageDir::App) / privacy::PrivacyPolicy::DIRECTORY / "agree.ptx"};
    for (const auto& f : fs::directory_iterator(storage.root(StorageDir::App) / "kv")) files.push_back(f.path());
    ASSERT_GE(files.size(), 7u) << "the consent store and the registry's";
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    for (const auto& f : files) EXPECT_EQ(mode(f), ownerOnly) << f;

    // The next start reads the key and the stores.
    for (const auto& f : files) fs::permissions(f, ownerOnly | fs::perms::group_read | fs::perms::others_read);
    platform::Context next;
    storage.apply();
    extension();
    // Every store the first start wrote is read again (the language's too, whoever wrote it).
    for (std::size_t i = 5; i < files.size(); ++i) platform::KeyValueStore::open(files[i].stem().string());
    EXPECT_EQ(mode(files[0]), ownerOnly) << files[0];
    for (std::size_t i = 5; i < files.size(); ++i) EXPECT_EQ(mode(files[i]), ownerOnly) << files[i];
}

// ---- the facade's package-removed handler ----

class PackageRemoved : public promo_test::PromoFixture {};

TEST_F(PackageRemoved, RemovedGamesLeaveTheRegistryLastFirst) {
    auto r = run();
    r->start();
    ASSERT_TRUE(r->settle());
    auto& registry = *promotion::QuillFen::state().installedGames;
    // Set before the status is sent, since the handler's request goes out in response to it. The
    // number between the strings must not keep the remaining keys from being removed.
    standIn().answer("promo/sendData/packageRemove", R"({"result":"ok","keys":["zzz", 7, "0123456789abcdef0123456789abcdef"]})");
    r->extension->sendStatus("packagemanager:packageremoved", R"({"packageName":"com.maker.farm"})");
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(requests("promo/sendData/*"), std::vector<std::string>({"sendData/packageRemove&package_id=com.maker.farm"}));
    EXPECT_EQ(registry.istalledGames(), "");
}

}  // namespace
