// Where the game's pictures go, and how a new picture is written beside the earlier ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "IoTestSupport.h"
#include "Settings.h"
#include "platform/storage/Files.h"
#include "platform/storage/Pictures.h"
#include "platform/storage/TempStorage.h"

namespace fs = std::filesystem;
using namespace platform;
using iotest::EnvGuard;
using iotest::fileText;

namespace {

TEST(Pictures, TheUserDirectoriesFileGivesThePicturesFolder) {
    const fs::path home = "/home/ada";
    struct Case {
        const char* text;
        std::optional<fs::path> want;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"# a comment\n  XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Photos/Family\"  \r\n",
         home / "Photos/Family"},
        {"XDG_PICTURES_DIR=\"/media/shared/pictures\"\n", fs::path("/media/shared/pictures")},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", home},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},  // the last one counts
        {"XDG_PICTURES_DIR=\"relative/pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", std::nullopt},
        {"#XDG_PICTURES_DIR=\"$HOME/Commented\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(picturesDirFromUserDirs(c.text, home), c.want) << c.text;
}

TEST(Pictures, TheFolderFollowsTheOverrideThenTheUsersDirectoriesThenPictures) {
    Context ctx;
    TempStorage tmp;
    EnvGuard env;
    env.set("COSY_HEADLESS", nullptr);
    env.set("COSY_PICTURES_DIR", nullptr);
    env.set("HOME", (tmp.base() / "home").c_str());
    env.set("XDG_CONFIG_HOME", nullptr);
    const fs::path home = tmp.base() / "home";
    EXPECT_EQ(picturesFolder(), home / "Pictures" / settings::kGameName);

    ASSERT_TRUE(writeFile(home / ".config" / "user-dirs.dirs", std::string_view("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")));
    EXPECT_EQ(picturesFolder(), home / "Bilder" / settings::kGameName);
    ASSERT_TRUE(writeFile(tmp.base() / "config" / "user-dirs.dirs", std::string_view("XDG_PICTURES_DIR=\"/srv/photos\"\n")));
    env.set("XDG_CONFIG_HOME", (tmp.base() / "config").c_str());
    EXPECT_EQ(picturesFolder(), fs::path("/srv/photos") / settings::kGameName);

    env.set("COSY_HEADLESS", "1");  // as the test runner sets it: never the user's own folders
    EXPECT_EQ(picturesFolder(), tmp.base() / "app" / "pictures");
    env.set("COSY_PICTURES_DIR", "/mnt/elsewhere");
    EXPECT_EQ(picturesFolder(), fs::path("/mnt/elsewhere"));
    EXPECT_FALSE(fs::exists(home / "Bilder")) << "asking makes no folder";
}

TEST(Pictures, ANewFileNeverTakesAnEarlierOnesPlace) {
    Context ctx;
    TempStorage tmp;
    fs::path folder = tmp.base() / "deep" / "pictures";
    std::string a = "first", b = "second", c = "third";
    auto first = writeNewFile(folder, "Room", ".png", std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
    auto second = writeNewFile(folder, "Room", ".png", std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, folder / "Room.png");
    EXPECT_EQ(*second, folder / "Room (2).png");
    // A file of that name from elsewhere is passed over too.
    ASSERT_TRUE(writeFile(folder / "Room (3).png", std::string_view("not ours")));
    auto third = writeNewFile(folder, "Room", ".png", std::span(reinterpret_cast<const std::uint8_t*>(c.data()), c.size()));
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, folder / "Room (4).png");
    EXPECT_EQ(fileText(folder / "Room.png"), "first");
    EXPECT_EQ(fileText(folder / "Room (2).png"), "second");
    EXPECT_EQ(fileText(folder / "Room (3).png"), "not ours");
    EXPECT_EQ(fileText(folder / "Room (4).png"), "third");
}

TEST(Pictures, AnUnwritableFolderOrAFullDiskIsReportedAndLeavesNothingBehind) {
    Context ctx;
    TempStorage tmp;
    iotest::LogCapture log;
    // A file where the folder would be: even the superuser cannot make a folder there.
    ASSERT_TRUE(writeFile(tmp.base() / "blocker", std::string_view("x")));
    std::string error;
    std::string bytes(100, 'p');
    auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_FALSE(writeNewFile(tmp.base() / "blocker" / "pictures", "Room", ".png", span, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.contains("[Storage] cannot create folder"));

    fs::path folder = tmp.base() / "pictures";
    std::string big(20000, 'b');
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // an over-long write then fails with EFBIG instead of killing us
        rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        std::string why;
        auto written = writeNewFile(folder, "Room", ".png", std::span(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()), &why);
        _exit(written ? 1 : why.empty() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: no reason given";
    EXPECT_FALSE(fs::exists(folder / "Room.png")) << "no part of a picture is left";
}

}  // namespace
