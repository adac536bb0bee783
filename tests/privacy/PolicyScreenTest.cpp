// The privacy policy screen: its text from the cache file and the consent service, the retries,
// the clean-up of a downloaded page, the drag, the close button and the links.
#include <gtest/gtest.h>

#include <random>

#include "ConsentFixture.h"
#include "platform/display/MouseEvent.h"
#include "platform/media/BitmapData.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Files.h"

using privacy::PrivacyPolicy;

namespace {

// A policy page of `paragraphs` paragraphs, each over 100 characters, the last one marked.
std::string policyPage(int paragraphs, const std::string& extra = "", const std::string& lead = "") {
    // The title in the head appears nowhere else, so a test can tell that the head was cut off.
    // `lead` goes before the paragraphs and `extra` after them. A paragraph shows at least 114
    // characters, so 5 of them stay under 700 and 30 pass 3,400, on either side of what the tests
    // treat as a policy.
    std::string page = "<html><head><title>Policy</title></head><body>" + lead;
    for (int i = 0; i < paragraphs; ++i)
        page += "<p><b>Part " + std::to_string(i) +
                "</b><br />We keep the consent answers on the device and send them to our service.<br />" +
                "We do not collect names or addresses.</p>";
    return page + extra + "<p>END-OF-POLICY</p></body></html>";
}

// The clean-up as written: 500 rounds of four first-occurrence edits, each a fresh search.
std::string naiveCleanUp(std::string t) {
    // Replaces the first match only and does nothing when there is none. Each call searches from
    // the start again, so it also sees matches that an earlier edit has just created.
    auto edit = [&](const std::string& what, const std::string& with) {
        if (auto at = t.find(what); at != std::string::npos) t.replace(at, what.size(), with);
    };
    for (int i = 0; i < 500; ++i) {
        edit("  ", "");
        edit("\t", "");
        // The order matters: a pair shrinks to one break here and the next edit removes a break
        // too, so one round can take two. 1200 breaks in a row lose 1000 in 500 rounds and 200
        // stay.
        edit("<br /><br />", "<br />");
        edit("<br />", "");
    }
    // Both body tags stay in the result; 7 is the length of "</body>". The closing tag is searched
    // for after the front is gone, and a page without a tag keeps its text on that side.
    if (auto b = t.find("<body>"); b != std::string::npos) t.erase(0, b);
    if (auto e = t.find("</body>"); e != std::string::npos) t.erase(e + 7);
    return t;
}

// The next run of the app on the same storage: a new context, current while this lives, with the
// library and a scripted consent service, one frame in (the policy download has left).
struct NextRun {
    // Declared first, so it is built before the constructor body works on the storage, the library
    // and the screen, and it is destroyed last.
    platform::Context context;
    std::shared_ptr<consent_test::ScriptedService> service = std::make_shared<consent_test::ScriptedService>();
    // The constructor runs no frame. A test can look at what the cache alone put on show and then
    // call runFrames(1) to let the download leave, which is why the transport must be set here.
    explicit NextRun(const platform::TempStorage& storage) {
        storage.apply();
        platform::Library::current().load(settings::kAssetsDir);
        PrivacyPolicy::INS().setTransport(service);
    }
    std::shared_ptr<platform::TextField> txt() const { return PrivacyPolicy::INS().child<platform::TextField>("txt"); }
};

// Tests steer the screen through a scripted service that holds each page request until the test
// answers it, so time passes only through the frames a test runs.
class PolicyScreenTest : public consent_test::ConsentFixture {
protected:
    PrivacyPolicy& screen() { return facade(); }
    std::shared_ptr<platform::TextField> txt() { return screen().child<platform::TextField>("txt"); }
    double thumbY() { return screen().getChildByName("btnScroll")->y(); }
    bool showsMessage() { return txt()->text() == PrivacyPolicy::TXT_PLEASE_CONNECT; }
    // A request counts as open while it is not aborted and still has its onText handler;
    // answerPages clears that handler to mark it answered. The result is a separate list, so
    // requests added to the service later do not disturb a loop over it.
    std::vector<std::shared_ptr<consent_test::ScriptedService::Call>> pending() {
        std::vector<std::shared_ptr<consent_test::ScriptedService::Call>> out;
        for (auto& c : service->pageCalls)
            if (!c->aborted && c->onText) out.push_back(c);
        return out;
    }
    // Answers (or fails) every open page request.
    void answerPages(const std::optional<std::string>& page) {
        for (auto& c : pending()) {
            auto call = c;
            // The handlers are moved out and onText is cleared before either one runs, because a
            // moved-from std::function need not be empty. A handler that leads to a new look at
            // pending() then finds this request already answered.
            auto onText = std::move(call->onText);
            auto onError = std::move(call->onError);
            call->onText = nullptr;
            if (page) onText(*page);
            else onError("Couldn't connect to server");
        }
    }
    std::filesystem::path cacheFile() const { return storage.root(platform::StorageDir::App) / "privacyPolicyMarlowby/privacypolicy.ptx"; }
    // No value means that no whole record could be read, while an empty string is a valid record
    // without text. The tests depend on the difference.
    std::optional<std::string> cached() const { return platform::readTextRecord(cacheFile()); }

    void showOnStage() {
        screen().show(*main);
        // ASSERT leaves only this helper, not the test that called it; the test goes on with a
        // recorded failure.
        ASSERT_TRUE(screen().isShown());
    }
    // A frame runs after each step, so the screen sees the press, the move and the release one at
    // a time. The text follows the distance toY - fromY, within its two ends.
    void drag(double fromY, double toY) {
        stage->pointerDown(300, fromY);
        frames(1);
        stage->pointerMove(300, toY);
        frames(1);
        stage->pointerUp(300, toY);
        frames(1);
    }
};

TEST_F(PolicyScreenTest, FirstStartOfflineShowsTheMessageAndRetriesFiveTimes240FramesApart) {
    EXPECT_TRUE(showsMessage());
    EXPECT_TRUE(service->pageCalls.empty()) << "the download leaves with the first frame";
    frames(1);
    ASSERT_EQ(service->pageCalls.size(), 1u);
    EXPECT_EQ(service->pageCalls[0]->url,
              screen().TEXT_URL() + "?application_id=" + screen().platformIdentity().applicationID +
                  "&os=" + screen().platformIdentity().platformOS);
    // The first request fails outside the loop, so `at` collects retries only.
    answerPages(std::nullopt);
    std::vector<std::size_t> at;
    // Five retries 240 frames apart need about 1200 frames; 1920 leave room for a sixth and a
    // seventh to show up if the retries did not stop.
    for (int f = 0; f < 240 * 8; ++f) {
        frames(1);
        if (!pending().empty()) {
            at.push_back(f);
            answerPages(std::nullopt);
        }
    }
    ASSERT_EQ(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 240u);
    EXPECT_EQ(screen().callCount(), PrivacyPolicy::CALL_TRY_MAX);
    EXPECT_TRUE(showsMessage());
    // 295 is the lower end of the thumb's way, the same place it reaches in the drag test with the
    // text at its lowest position.
    EXPECT_DOUBLE_EQ(thumbY(), 295);
}

TEST_F(PolicyScreenTest, ADownloadedPageIsCleanedShownAndCachedAndEndsTheRetries) {
    frames(1);
    // Two spaces are removed outright, not reduced to one, and so is the tab, which turns this
    // paragraph into "abc". The 80 breaks of the 40 paragraphs are well within the 500 rounds.
    std::string page = policyPage(40, "<p>a  b\tc</p>");
    answerPages(page);
    EXPECT_FALSE(showsMessage());
    const std::string shown = txt()->text();
    EXPECT_EQ(shown.find("Policy\n"), std::string::npos) << "the head is gone";
    EXPECT_NE(shown.find("END-OF-POLICY"), std::string::npos);
    EXPECT_NE(shown.find("Part 0We keep"), std::string::npos) << "line breaks removed";
    EXPECT_NE(shown.find("abc"), std::string::npos) << "double spaces and tabs removed";
    EXPECT_DOUBLE_EQ(txt()->y(), -340);
    // At this lowest position the end of the text sits at y 300: a text 2000 high may go up to
    // -1700, and -1700 + 2000 = 300.
    EXPECT_DOUBLE_EQ(screen().txtYm(), 400 - (txt()->textHeight() + 100));
    // The cache keeps the markup as the text field gives it back, not the page as it was
    // downloaded.
    EXPECT_EQ(cached(), txt()->htmlText());
    frames(240 * 3);
    EXPECT_TRUE(pending().empty()) << "no retry after a download";
}

TEST_F(PolicyScreenTest, CleanUpMatchesTheRoundByRoundEditsAndItsLimits) {
    struct Case {
        std::string page, want;
    };
    std::string manyBreaks;
    for (int i = 0; i < 1200; ++i) manyBreaks += "<br />";
    std::string tailBreaks;
    for (int i = 0; i < 200; ++i) tailBreaks += "<br />";
    // One round takes one pair of spaces and one tab, so 500 rounds leave 1200 - 1000 = 200 spaces
    // and 600 - 500 = 100 tabs. These cases pin the limit as well as the edits.
    for (const auto& c : {Case{"x<br />y", "xy"}, Case{std::string(1200, ' '), std::string(200, ' ')},
                          Case{std::string(600, '\t'), std::string(100, '\t')}, Case{manyBreaks, tailBreaks},
                          Case{"<head>h</head><body>B</body><p>after</p>", "<body>B</body>"},
                          Case{"no body at all", "no body at all"}, Case{"lead<body>open end", "<body>open end"}})
        EXPECT_EQ(PrivacyPolicy::cleanUpPage(c.page), c.want) << c.page.substr(0, 40);

    // Edits make new occurrences (a tab between two spaces, breaks that meet): random pages.
    std::mt19937 rng(7);
    // The fixed seed gives the same pages on each run, so a failure can be repeated. The 6 in the
    // draw below must stay equal to the number of pieces here.
    const char* pieces[] = {" ", "\t", "<br />", "a", "<br /><br />", "  "};
    for (int n = 0; n < 300; ++n) {
        std::string page;
        int len = 1 + rng() % 700;
        for (int i = 0; i < len; ++i) page += pieces[rng() % 6];
        ASSERT_EQ(PrivacyPolicy::cleanUpPage(page), naiveCleanUp(page)) << page;
    }
}

TEST_F(PolicyScreenTest, BadPagesEndInTheMessageOrAreShownNeverACrash) {
    struct Case {
        const char* what;
        std::string page;
        bool shown;
    };
    std::string deep = "<body>";
    // None of these 10,000 elements is ever closed, so the parser has to cope with the depth and
    // with the missing end tags.
    for (int i = 0; i < 5000; ++i) deep += "<div><b>";
    deep += std::string(3100, 'x') + "</body>";
    std::string huge = policyPage(7000);  // about a megabyte, the HTTP client's cap
    std::string breaks = "<body>" + std::string(4000, 'y');
    // 500 rounds take only 500 of the 3000 tabs, so plenty of leftovers reach the text field.
    for (int i = 0; i < 3000; ++i) breaks += "<br />\t  ";
    // The order of the cases matters. They share one storage, and a policy kept by a shown case
    // would be on display in the next run, so the two that must end in the message come first.
    for (const auto& c : {Case{"empty", "", false}, Case{"short", policyPage(5), false},
                          Case{"plain text", std::string(3500, 'p'), true}, Case{"nested deep", deep, true},
                          Case{"megabyte", huge, true}, Case{"breaks, tabs, spaces", breaks + "</body>", true}}) {
        SCOPED_TRACE(c.what);
        NextRun run(storage);
        run.context.runFrames(1);
        ASSERT_EQ(run.service->pageCalls.size(), 1u);
        run.service->pageCalls[0]->onText(c.page);
        auto t = run.txt();
        EXPECT_EQ(t->text() != PrivacyPolicy::TXT_PLEASE_CONNECT, c.shown);
        // Only the megabyte page is larger than this 524,288 bytes. It is shown in part: early
        // paragraphs are there, followed by a pointer to the rest.
        if (c.page.size() > (1u << 20) / 2) {
            EXPECT_NE(t->text().find("Part 100We keep"), std::string::npos);
            EXPECT_NE(t->text().find("The policy goes on at"), std::string::npos) << "the rest is a link away";
        }
        auto record = platform::readTextRecord(cacheFile());
        EXPECT_TRUE(record) << "the cache file is a whole record";
    }
}

TEST_F(PolicyScreenTest, ATextTooLongForTheCacheIsShownWholeAndNotKept) {
    frames(1);
    answerPages(policyPage(30));
    ASSERT_TRUE(cached() && !cached()->empty());
    // Several-byte characters, so that a cut at 65,535 bytes would land inside one.
    std::string wide;
    // One round adds 2 + 3 + 4 = 9 bytes, so 12000 rounds make 108,000 bytes, well over the limit.
    for (int i = 0; i < 12000; ++i) wide += "\u00e9\u4e2d\U0001F600";
    auto page = policyPage(10, "<p>" + wide + "</p>");
    // The next run downloads it in place of the kept policy.
    NextRun run(storage);
    run.context.runFrames(1);
    // at() throws if no request was made, which fails the test instead of reading past the end.
    run.service->pageCalls.at(0)->onText(page);
    auto t = run.txt();
    EXPECT_NE(t->text().find("END-OF-POLICY"), std::string::npos) << "the whole text is shown";
    EXPECT_NE(t->text().find(wide), std::string::npos);
    EXPECT_EQ(cached(), "") << "too long to keep: no older policy is shown in its place offline";
}

// A page of about a megabyte in one paragraph: shown as far as the screen shows a page, cut between
// words; before, the cut fell after the paragraph's opening tag and a stub took the policy's place.
TEST_F(PolicyScreenTest, AMegabyteInOneParagraphIsShownCutBetweenWords) {
    frames(1);
    answerPages(policyPage(30));
    ASSERT_TRUE(cached() && !cached()->empty());
    std::string words;
    while (words.size() < 1000000) words += "policy words ";
    NextRun run(storage);
    run.context.runFrames(1);
    run.service->pageCalls.at(0)->onText("<html><body><p>" + words + "</p></body></html>");
    auto t = run.txt();
    EXPECT_GT(t->text().size(), 100000u);
    auto rest = t->text().find("The policy goes on at");
    ASSERT_NE(rest, std::string::npos);
    std::string before = t->text().substr(0, rest);
    while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.pop_back();
    EXPECT_TRUE(before.ends_with(" policy") || before.ends_with(" words")) << "cut after a whole word";
    auto kept = cached();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->empty() || kept->size() > 3000) << "no stub kept: " << *kept;
}

TEST_F(PolicyScreenTest, ALaterStartOfflineShowsTheCacheAndTriesOneDownload) {
    frames(1);
    answerPages(policyPage(30));
    std::string shown = txt()->text();
    struct Case {
        const char* what;
        std::optional<std::string> file;  // bytes of the cache file; none: as the last run left it
        bool shown;
    };
    auto record = *platform::encodeTextRecord(std::string(4000, 'x'));
    // Built from iterators, so zero bytes inside the record do not end the string early.
    std::string torn(record.begin(), record.begin() + record.size() / 2);
    // The untouched cache has to come first, since each later case overwrites the file.
    for (const auto& c : {Case{"the last run's cache", std::nullopt, true}, Case{"torn", torn, false},
                          Case{"empty file", std::string(), false}, Case{"another format", std::string("\x89PNG\r\n"), false}}) {
        SCOPED_TRACE(c.what);
        if (c.file) platform::writeFile(cacheFile(), *c.file);
        NextRun run(storage);
        // Read before any frame has run: what is on show here can only come from the cache file.
        auto t = run.txt();
        EXPECT_EQ(t->text() != PrivacyPolicy::TXT_PLEASE_CONNECT, c.shown);
        if (c.shown) {
            EXPECT_EQ(t->text(), shown);
        }
        run.context.runFrames(1);
        ASSERT_EQ(run.service->pageCalls.size(), 1u);
        // With a policy on show, an error page in answer does not replace it.
        if (c.shown) run.service->pageCalls[0]->onText("<html><body>503 Service Unavailable</body></html>");
        else run.service->pageCalls[0]->onError("offline");
        if (c.shown) {
            EXPECT_EQ(t->text(), shown);
        }
        // 250 frames hold exactly one retry interval. A run that still shows the message therefore
        // ends with two requests, the first and one retry.
        run.context.runFrames(240 + 10);
        EXPECT_EQ(run.service->pageCalls.size(), c.shown ? 1u : 2u) << "retries only while the message shows";
    }
}

TEST_F(PolicyScreenTest, DragStopsAtBothEndsWithTheThumbAtItsEndsAndThePressGoesNoFurther) {
    frames(1);
    answerPages(policyPage(40));
    // Both counters sit below the screen and are added before it is shown, yet must stay at zero
    // until it closes.
    int pressesBelow = 0;
    main->addEventListener(platform::MouseEvent::MOUSE_DOWN, [&](platform::Event&) { ++pressesBelow; });
    stage->addEventListener(platform::MouseEvent::MOUSE_DOWN, [&](platform::Event&) { ++pressesBelow; });
    showOnStage();
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), &screen());
    double top = screen().txtYs(), lowest = screen().txtYm();
    // Enough travel that the 200-pixel drag below ends between the two limits and the thumb's
    // share can be checked.
    ASSERT_LT(lowest, top - 1000);

    drag(300, 600);  // down at the top
    EXPECT_DOUBLE_EQ(txt()->y(), top);
    EXPECT_DOUBLE_EQ(thumbY(), -260);
    drag(600, 400);
    EXPECT_DOUBLE_EQ(txt()->y(), top - 200);
    // The thumb travels from -260 to 295, which is 555, in proportion to the text. With 4000 of
    // text travel, a drag of 200 is 5 percent and puts the thumb at -260 + 27.75 = -232.25.
    EXPECT_NEAR(thumbY(), -260 + 555 * 200 / (top - lowest), 1e-9);
    for (int i = 0; i < 40; ++i) drag(700, 100);  // up past the lowest position
    EXPECT_DOUBLE_EQ(txt()->y(), lowest);
    EXPECT_DOUBLE_EQ(thumbY(), 295);
    // A move without a press, to prove that the release ended the drag.
    stage->pointerMove(300, 700);
    frames(2);
    EXPECT_DOUBLE_EQ(txt()->y(), lowest) << "released: the text stays";

    pressObject(*screen().getChildByName("btnClose"));
    EXPECT_FALSE(screen().isShown());
    EXPECT_EQ(pressesBelow, 0) << "no press reached anything below the screen";
    stage->pointerDown(300, 300);
    EXPECT_GT(pressesBelow, 0) << "closed: presses reach what is below again";
    stage->pointerUp(300, 300);

    showOnStage();
    drag(300, 500);
    // Closing does not reset the scroll position: the drag starts from the lowest position where
    // the text was left.
    EXPECT_DOUBLE_EQ(txt()->y(), lowest + 200) << "shown again, it scrolls again";
}

TEST_F(PolicyScreenTest, BackAndMenuCloseTheScreenAndGoNoFurther) {
    auto& app = platform::Context::current().app();
    int keysBelow = 0;
    // This listener is added before the screen is shown and still must not hear the key that
    // closes it.
    app.addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event&) { ++keysBelow; });
    for (auto key : {platform::Key::Back, platform::Key::Menu}) {
        showOnStage();
        app.keyDown(key);
        EXPECT_FALSE(screen().isShown());
        EXPECT_EQ(keysBelow, 0) << "the leave panel's listener would have heard it";
    }
    app.keyDown(platform::Key::Back);
    EXPECT_EQ(keysBelow, 1) << "closed: keys reach the game again";
}

TEST_F(PolicyScreenTest, ALinkOpensOnlyPastTheGrownUpGateThroughTheAddressOpener) {
    auto opener = std::make_shared<platform::RecordingAddressOpener>();
    platform::AddressOpener::install(opener);
    frames(1);
    std::string links = "<p><a href=\"https://www.marlowby.example/privacy\">HTTPSLINK</a> and "
                        "<a href=\"javascript:alert(1)\">SCRIPTLINK</a></p>";
    answerPages(policyPage(30, "", links));
    showOnStage();
    auto tapWord = [&](const std::string& word) {
        auto at = txt()->text().find(word);  // the text is ASCII: byte index = character index
        ASSERT_NE(at, std::string::npos);
        auto box = txt()->getCharBoundaries(static_cast<int>(at) + 1);
        ASSERT_TRUE(box);
        auto p = txt()->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
        stage->pointerDown(p.x, p.y);
        frames(1);
        stage->pointerUp(p.x, p.y);
    };
    tapWord("HTTPSLINK");
    EXPECT_TRUE(opener->opened.empty()) << "a child's tap opens nothing";
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_TRUE(screen().isShown()) << "the policy stays under the gate";
    tapWord("SCRIPTLINK");
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://www.marlowby.example/privacy"});
    EXPECT_EQ(opener->refused, std::vector<std::string>{"javascript:alert(1)"});
    auto fmt = txt()->getTextFormat(static_cast<int>(txt()->text().find("HTTPSLINK")) + 1,
                                    static_cast<int>(txt()->text().find("HTTPSLINK")) + 2);
    EXPECT_EQ(fmt.color, PrivacyPolicy::LINK_COLOR);
    EXPECT_EQ(fmt.bold, true);
}

}  // namespace
