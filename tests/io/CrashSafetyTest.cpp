// A process killed (SIGKILL) in the middle of writing, or a disk that fills up, leaves every store and
// text record with its old or its new content, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Context.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TempStorage.h"

using namespace platform;

namespace {

std::string payloadFor(long k) { return std::string(20000 + static_cast<std::size_t>(k % 13) * 1500, static_cast<char>('a' + k % 26)); }

// Runs `writer(k)` for k = 1, 2, ... in a child until it is killed; returns once the child has made
// `before` writes and then been killed after `delayUs` more microseconds.
void killMidway(const std::filesystem::path& base, int before, int delayUs, void (*writer)(long)) {
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFd[0]);
        {
            Context ctx;
            StorageDirs::current().setBase(base);
            for (long k = 1;; ++k) {
                writer(k);
                if (k == before) {
                    char c = 'r';
                    if (write(pipeFd[1], &c, 1) != 1) _exit(3);
                }
            }
        }
        _exit(0);
    }
    close(pipeFd[1]);
    char c = 0;
    ASSERT_EQ(read(pipeFd[0], &c, 1), 1) << "the writer died before it was killed";
    close(pipeFd[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

void storeWriter(long k) {
    auto& s = KeyValueStore::open("crash");
    s.set("k", k);
    s.set("payload", payloadFor(k));
    s.set("check", k * 7);
    s.flush();
}

void recordWriter(long k) {
    std::string text = "record " + std::to_string(k) + " " + payloadFor(k).substr(0, 30000);
    writeTextRecord(*storagePath(StorageDir::Documents, "quillfeninstalledList/installedGames.str"), text);
}

// Fresh storage in which a writer of this round was killed part-way.
std::unique_ptr<TempStorage> killedRound(int round, void (*writer)(long)) {
    std::unique_ptr<TempStorage> tmp;
    {
        Context ctx;
        tmp = std::make_unique<TempStorage>();
    }
    killMidway(tmp->base(), 10 + round * 3, round * 700, writer);
    return tmp;
}

TEST(CrashSafety, KilledStoreWriterLeavesOldOrNewStoreNeverTorn) {
    for (int round = 0; round < 8; ++round) {
        auto tmp = killedRound(round, &storeWriter);
        Context ctx;
        tmp->apply();
        auto path = *storagePath(StorageDir::App, "kv/crash.json");
        auto bytes = readFile(path);
        ASSERT_TRUE(bytes.has_value()) << "round " << round;
        auto entries = KeyValueStore::decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        ASSERT_TRUE(entries.has_value()) << "round " << round << ": torn store file";
        auto& s = KeyValueStore::open("crash");
        ASSERT_TRUE(s.has("k"));
        long k = s.get("k")->get<long>();
        EXPECT_GE(k, 10 + round * 3) << "round " << round;
        EXPECT_EQ(*s.get("payload"), payloadFor(k)) << "round " << round;
        EXPECT_EQ(*s.get("check"), k * 7) << "round " << round;
    }
}

TEST(CrashSafety, KilledRecordWriterLeavesOldOrNewRecordNeverTorn) {
    for (int round = 0; round < 8; ++round) {
        auto tmp = killedRound(round, &recordWriter);
        Context ctx;
        tmp->apply();
        auto text = readTextRecord(*storagePath(StorageDir::Documents, "quillfeninstalledList/installedGames.str"));
        ASSERT_TRUE(text.has_value()) << "round " << round << ": torn record";
        ASSERT_EQ(text->rfind("record ", 0), 0u);
        long k = std::stol(text->substr(7));
        EXPECT_EQ(*text, "record " + std::to_string(k) + " " + payloadFor(k).substr(0, 30000)) << "round " << round;
    }
}

// A full disk, made by a file-size limit in a child process: every write there fails part-way. The
// store and the record keep their previous content, no temporary file is left, and the failure is
// reported to the caller.
TEST(CrashSafety, AFullDiskLeavesThePreviousStoreAndRecordIntact) {
    Context ctx;
    TempStorage tmp;
    auto& store = KeyValueStore::open("quillEU");
    store.set("level", "old level");
    ASSERT_TRUE(store.flush());
    auto record = *storagePath(StorageDir::App, "privacyPolicyMarlowby/privacypolicy.ptx");
    ASSERT_TRUE(writeTextRecord(record, "old policy"));

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // an over-long write then fails with EFBIG instead of killing us
        rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        int wrong = 0;
        store.set("level", std::string(20000, 'n'));
        if (store.flush()) wrong |= 1;
        if (!store.writeFailed() || !store.dirty()) wrong |= 2;
        if (writeTextRecord(record, std::string(30000, 'p'))) wrong |= 4;
        _exit(wrong);  // no destructors: nothing is written out on the way out
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 flush succeeded, 2 not kept pending, 4 record written";

    store.reload();
    EXPECT_EQ(store.getOr("level", nullptr), "old level");
    EXPECT_EQ(readTextRecord(record), "old policy");
    for (const auto& folder : {store.path().parent_path(), record.parent_path()})
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
