// The interstitial's picture loader and the banner's thumbnail loader against the stand-in.
#include <filesystem>
#include <fstream>

#include "PromoFixture.h"
#include "SurfaceRun.h"
#include "platform/core/WorkTally.h"
#include "platform/display/Bitmap.h"
#include "platform/display/VectorShape.h"
#include "platform/media/ImageCodec.h"
#include "platform/storage/Files.h"
#include "promotion/PicLoader.h"
#include "promotion/utils/LoadThumb.h"

namespace promo_test {
namespace {

using promotion::PicLoader;

using LoaderRun = SurfaceRun;

// The helpers turn a picture name into its address, its cache file and its request count, so a
// test can follow one picture from the network to the disk.
class PicLoaderTest : public PromoFixture {
protected:
    std::string picture(const std::string& name = "icon-sunny-farm.png") {
        return standIn().promoBase() + "images/uploads/" + name;
    }
    // The default looks in Documents, where a loader made with true keeps its files.
    std::filesystem::path cacheFile(const std::string& url, bool external = true) {
        auto dir = external ? platform::StorageDir::Documents : platform::StorageDir::App;
        return *platform::storagePath(dir, std::string(PicLoader::kCacheDir) + "/" + PicLoader::convertUrl2File(url));
    }
    std::size_t fetches(const std::string& name = "icon-sunny-farm.png") {
        return standIn().log("promo/images/uploads/" + name).size();
    }
};

// A colon becomes @, a slash # and a dot $, so an address turns into a single file name without
// folders. A name with none of these stays as it is.
TEST(PicLoaderNames, CacheFileNamesReplaceColonsSlashesAndDots) {
    struct Case {
        const char* url;
        const char* file;
    } cases[] = {
        {"http://a.b/c/pic.jpg", "http@##a$b#c#pic$jpg"},
        {"https://127.0.0.1:80/x", "https@##127$0$0$1@80#x"},
        {"ads_default", "ads_default"},
    };
    for (auto& c : cases) EXPECT_EQ(PicLoader::convertUrl2File(c.url), c.file) << c.url;
}

// Built-ins decoded ahead on the art helpers are in the memory: putting one in a bitmap then decodes
// nothing on the game thread; one not handed over yet is decoded at once, the same picture.
TEST_F(PicLoaderTest, BuiltInPicturesPreparedAheadAreShownWithoutADecodeHere) {
    LoaderRun r(storage);
    PicLoader loader(true);
    auto decodes = [] { return platform::WorkTally::totals().count[platform::WorkTally::PictureDecode]; };
    loader.prepareBuiltIns({"frame_default_177", "close_default_177", "ads_default", "no such picture"});
    auto early = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(early, -1, -1, "close_default_177");  // before the hand-over
    ASSERT_TRUE(early->bitmapData());
    platform::VectorShape::awaitArtAhead();
    auto before = decodes();
    auto frame = std::make_shared<platform::Bitmap>(), close = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(frame, 640, 360, "frame_default_177");
    loader.replaceBmd(close, -1, -1, "close_default_177");
    EXPECT_EQ(decodes(), before);
    ASSERT_TRUE(frame->bitmapData());
    EXPECT_DOUBLE_EQ(frame->width(), 640);
    EXPECT_EQ(close->bitmapData(), early->bitmapData());
    EXPECT_FALSE(loader.hasPicture("no such picture"));
    // One never asked for is let go once held long enough: a later loader decodes it again.
    r.ctx.runFrames(int(PicLoader::kHoldPreparedMs / 33) + 5);
    PicLoader later(true);
    auto ad = std::make_shared<platform::Bitmap>();
    before = decodes();
    later.replaceBmd(ad, -1, -1, "ads_default");
    EXPECT_TRUE(ad->bitmapData());
    EXPECT_EQ(decodes(), before + 1);
}

TEST_F(PicLoaderTest, BuiltInPicturesComeAtOnceWithoutDiskOrNetwork) {
    LoaderRun r(storage);
    PicLoader loader(true);
    for (const char* name : PicLoader::kBuiltInNames) {
        auto bmp = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(bmp, -1, -1, name);
        ASSERT_TRUE(bmp->bitmapData()) << name;
        EXPECT_EQ(bmp->width(), bmp->bitmapData()->width()) << name;
        EXPECT_EQ(bmp->height(), bmp->bitmapData()->height()) << name;
    }
    auto sized = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(sized, 300, -1, "close_default_177");
    EXPECT_DOUBLE_EQ(sized->width(), 300);
    EXPECT_TRUE(loader.queue().empty());
    EXPECT_FALSE(platform::fileExists(cacheFile("close_default_177")));
    r.ctx.runFrames(5);
    EXPECT_TRUE(standIn().log("promo/*").empty());
}

// The memory holds two of the 120 x 120 and 90 x 160 pictures: a third pushes out the least recently
// used, which stays findable while a bitmap shows it and is read again from the disk cache, pixel for
// pixel, once none does.
TEST_F(PicLoaderTest, TheMemoryStaysWithinItsBudgetAndAPictureOutOfItIsReadAgainFromDisk) {
    auto pixels = [](const platform::BitmapData& d) {
        std::vector<std::uint32_t> v;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) v.push_back(d.getPixel32(x, y));
        return v;
    };
    const std::size_t budget = 2 * 120 * 120 * 4;
    LoaderRun r(storage);
    PicLoader loader(true, budget);
    std::string star = picture("deco-star.png"), balloon = picture("deco-balloon.png");
    auto a = std::make_shared<platform::Bitmap>(), b = std::make_shared<platform::Bitmap>(),
         c = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(a, -1, -1, star);
    ASSERT_TRUE(r.frames([&] { return a->bitmapData() != nullptr; }));
    loader.replaceBmd(b, -1, -1, balloon);
    ASSERT_TRUE(r.frames([&] { return b->bitmapData() != nullptr; }));
    auto balloonPixels = pixels(*b->bitmapData());
    EXPECT_EQ(loader.memoryBytes(), budget);
    loader.replaceBmd(c, -1, -1, "close_default_150");
    ASSERT_TRUE(c->bitmapData());
    EXPECT_LE(loader.memoryBytes(), budget);

    ASSERT_TRUE(loader.hasPicture(star));  // out of the memory, still shown by a
    auto again = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(again, -1, -1, star);
    EXPECT_EQ(again->bitmapData(), a->bitmapData());
    EXPECT_LE(loader.memoryBytes(), budget);

    // Asking again made the star the most recent: the balloon went out, and once no bitmap shows
    // it, it comes from the disk cache without a fetch, as it was.
    b.reset();
    EXPECT_FALSE(loader.hasPicture(balloon));
    auto back = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(back, -1, -1, balloon);
    ASSERT_TRUE(r.frames([&] { return back->bitmapData() != nullptr; }));
    EXPECT_EQ(pixels(*back->bitmapData()), balloonPixels);
    EXPECT_LE(loader.memoryBytes(), budget);
    EXPECT_EQ(fetches("deco-star.png"), 1u);
    EXPECT_EQ(fetches("deco-balloon.png"), 1u);
}

TEST_F(PicLoaderTest, WaitingBitmapsShareOneFetchAndTheNextRunReadsTheDisk) {
    std::string url = picture();
    {
        LoaderRun r(storage);
        PicLoader loader(true);
        auto a = std::make_shared<platform::Bitmap>(), b = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(a, 100, 50, url);
        loader.replaceBmd(b, 30, -1, url);
        loader.replaceBmd(b, 40, -1, url);  // the same bitmap again: listed once, the later size
        EXPECT_EQ(loader.queue().size(), 1u);
        ASSERT_TRUE(r.frames([&] { return a->bitmapData() && b->bitmapData(); }));
        EXPECT_EQ(a->bitmapData(), b->bitmapData());
        EXPECT_DOUBLE_EQ(a->width(), 100);
        EXPECT_DOUBLE_EQ(a->height(), 50);
        EXPECT_DOUBLE_EQ(b->width(), 40);
        EXPECT_DOUBLE_EQ(b->height(), b->bitmapData()->height());
        EXPECT_TRUE(platform::fileExists(cacheFile(url)));  // waits for the writing thread
        auto late = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(late, -1, -1, url);  // from memory
        EXPECT_TRUE(late->bitmapData());
        r.frames([&] { return loader.queue().empty(); });
    }
    EXPECT_EQ(fetches(), 1u);
    {
        LoaderRun r(storage);
        PicLoader loader(true);
        auto c = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(c, 20, 20, url);
        ASSERT_TRUE(r.frames([&] { return c->bitmapData() != nullptr; }));
        EXPECT_DOUBLE_EQ(c->width(), 20);
    }
    EXPECT_EQ(fetches(), 1u);
}

// The waits grow by 60 frames after each attempt: 1 + 60 = 61, + 120 = 181, + 180 = 361, + 240 =
// 601, and a last wait of 300 ends at 901.
TEST_F(PicLoaderTest, FiveAttemptsOnTheGrowingScheduleThenGivenUpUntilAskedAgain) {
    standIn().fault("promo/images/uploads/*", "status", "500");
    LoaderRun r(storage);
    PicLoader loader(false);
    auto bmp = std::make_shared<platform::Bitmap>();
    std::string url = picture();
    loader.replaceBmd(bmp, -1, -1, url);
    // Attempts start on frames 1, 61, 181, 361 and 601 after queueing; frame 901 gives up.
    struct Step {
        int frame, tries;
    } steps[] = {{1, 1}, {60, 1}, {61, 2}, {180, 2}, {181, 3}, {361, 4}, {600, 4}, {601, 5}, {900, 5}};
    int at = 0;
    for (auto s : steps) {
        // The steps hold absolute frames, so the frames already run are subtracted: from 61 to 180
        // it is 119.
        r.ctx.runFrames(s.frame - at);
        at = s.frame;
        // ASSERT stops the test here if the entry is gone, because the next line reads element 0.
        ASSERT_EQ(loader.queue().size(), 1u) << "frame " << s.frame;
        EXPECT_EQ(loader.queue()[0].loadTry, s.tries) << "frame " << s.frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the attempt reach the stand-in
    }
    // This is frame 901: the entry is dropped and the bitmap stays empty, with no sixth attempt.
    r.ctx.runFrames(1);
    EXPECT_TRUE(loader.queue().empty());
    EXPECT_FALSE(bmp->bitmapData());
    EXPECT_EQ(fetches(), 5u);
    // This removes the fault. The failed address is not remembered, so asking again queues it
    // afresh.
    standIn().reset();
    loader.replaceBmd(bmp, -1, -1, url);  // a fresh cycle, which now succeeds
    ASSERT_TRUE(r.frames([&] { return bmp->bitmapData() != nullptr; }));
}

TEST_F(PicLoaderTest, TornOrUndecodableCacheFilesAreFetchedAgain) {
    std::string url = picture();
    auto png = platform::readFile(std::string(STANDIN_DATA_DIR) + "/promo/images/uploads/icon-sunny-farm.png");
    ASSERT_TRUE(png);
    platform::Bytes torn(png->begin(), png->begin() + std::ptrdiff_t(png->size() / 2));
    auto jpeg = platform::encodeJpeg(*platform::decodeImage(*png).bitmap);
    // The last 40 bytes are cut off, so the file starts like a proper JPEG and lacks its end.
    platform::Bytes tornJpeg(jpeg.begin(), jpeg.end() - 40);
    for (const auto& bytes : {torn, tornJpeg, platform::Bytes{'n', 'o', 'p', 'e'}}) {
        // Each kind of damage starts with an empty log, so exactly one fetch is expected every
        // time.
        standIn().reset();
        LoaderRun r(storage);
        // The damaged file is written before the loader is made. It also replaces the good file
        // that the previous round left in the same place.
        ASSERT_TRUE(platform::writeFile(cacheFile(url), bytes));
        PicLoader loader(true);
        auto bmp = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(bmp, -1, -1, url);
        ASSERT_TRUE(r.frames([&] { return bmp->bitmapData() != nullptr; }));
        EXPECT_EQ(fetches(), 1u);
        // Showing the picture is not enough: the damaged file must have been replaced as well, or
        // each later run would fetch it again.
        EXPECT_TRUE(promotion::isWholePictureFile(*platform::readFile(cacheFile(url))));
    }
}

TEST_F(PicLoaderTest, AnUnwritableCacheStillShowsThePictureAndTheNextRunFetchesAgain) {
    std::string url = picture();
    for (int runNo = 1; runNo <= 2; ++runNo) {
        LoaderRun r(storage);
        // A file where the cache folder should be: nothing can be written below it.
        auto folder = cacheFile(url).parent_path();
        // Only the folders above the cache folder are made, leaving its own name free for the file
        // created next. The second round finds that file already there, as the storage outlives
        // the run.
        std::filesystem::create_directories(folder.parent_path());
        if (!std::filesystem::exists(folder)) std::ofstream(folder.string()) << "x";
        PicLoader loader(true);
        auto bmp = std::make_shared<platform::Bitmap>();
        loader.replaceBmd(bmp, 64, 64, url);
        ASSERT_TRUE(r.frames([&] { return bmp->bitmapData() != nullptr; }));
        EXPECT_DOUBLE_EQ(bmp->width(), 64);
        r.frames([&] { return loader.queue().empty(); });
        EXPECT_TRUE(loader.queue().empty());  // delivered and done, not retried in this run
        // Nothing could be saved, so the total grows by one per run: 1 after the first, 2 after
        // the second.
        EXPECT_EQ(fetches(), std::size_t(runNo));
    }
}

TEST_F(PicLoaderTest, TransparentPicturesAreCachedWithTheirTransparency) {
    LoaderRun r(storage);
    PicLoader loader(true);
    std::string url = picture("deco-star.png");
    auto bmp = std::make_shared<platform::Bitmap>();
    loader.replaceBmd(bmp, -1, -1, url);
    ASSERT_TRUE(r.frames([&] { return bmp->bitmapData() != nullptr; }));
    // The top byte of a pixel is its alpha. It must be below 255 here, or the comparison below
    // would also pass for a cache that drops transparency.
    ASSERT_LT(bmp->bitmapData()->getPixel32(0, 0) >> 24, 255u);  // the icon's rounded corner
    auto back = platform::decodeImage(*platform::readFile(cacheFile(url)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.bitmap->getPixel32(0, 0) >> 24, bmp->bitmapData()->getPixel32(0, 0) >> 24);
}

TEST_F(PicLoaderTest, LoadThumbSizesByRoleAndLeavesAFailedClipEmpty) {
    LoaderRun r(storage);
    auto bg = std::make_shared<platform::Sprite>(), icon = std::make_shared<platform::Sprite>(),
         missing = std::make_shared<platform::Sprite>();
    // The owner is a separate sprite from the icon, so the callback can show that it is handed the
    // owner and not the clip that was filled.
    auto owner = std::make_shared<platform::Sprite>();
    int told = 0;
    promotion::LoadThumb::load(picture("banner-bg-v.png"), bg, true, false);
    promotion::LoadThumb::load(picture(), icon, false, false, 140, owner, [&](const platform::DisplayObjectPtr& o) {
        EXPECT_EQ(o, owner);
        ++told;
    });
    promotion::LoadThumb::load(picture("nothing-here.png"), missing);
    // Only the two pictures that exist are waited for; the missing one would keep this from
    // ending.
    ASSERT_TRUE(r.frames([&] { return bg->numChildren() && icon->numChildren(); }));
    EXPECT_DOUBLE_EQ(bg->width(), 300);
    EXPECT_DOUBLE_EQ(bg->height(), 780);
    EXPECT_DOUBLE_EQ(icon->width(), 140);
    EXPECT_EQ(told, 1);
    // The missing picture's request must have its outcome first. The 120 frames after it then give
    // a retry time to appear, and the count of 1 shows there was none.
    r.frames([] { return platform::HttpClient::current().pendingCount() == 0; });
    r.ctx.runFrames(120);
    EXPECT_EQ(missing->numChildren(), 0);
    EXPECT_EQ(fetches("nothing-here.png"), 1u);
}

}  // namespace
}  // namespace promo_test
