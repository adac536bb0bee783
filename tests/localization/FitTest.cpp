#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "localization/LocQUILLFEN.h"
#include "localization/TextFit.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Unicode.h"

namespace {

using localization::FitBox;
using localization::FitMethod;
using localization::FitResult;
using localization::LocalizationQuill;
using localization::LocQUILLFEN;
using localization::TextFieldPtr;
using platform::TextField;

// Opens the language switch, so that files sharing a code are reachable too.
struct Service : LocQUILLFEN {
    using LocQUILLFEN::changeLang;
};

struct FitTest : ::testing::Test {
    platform::Context ctx;
    platform::LogCapture log;

    static TextFieldPtr field(double w, double h, double size, bool multiline = false) {
        auto tf = std::make_shared<TextField>();
        tf->setFieldSize(w, h);
        tf->multiline = multiline;
        platform::TextFormat f;
        f.font = "_sans";
        f.size = size;
        tf->setDefaultTextFormat(f);
        return tf;
    }
    static double sizeOf(const TextField& tf) { return tf.getTextFormat().size.value_or(-1); }
    // The size a bold text fits at by fitText alone, in a twin of the 200 x 40 fields of size 20.
    static int fittedSize(const std::string& text, int startSize, double widthFactor, FitMethod method) {
        auto twin = field(200, 40, 20);
        platform::TextFormat f = twin->defaultTextFormat();
        f.bold = true;
        return localization::fitText(*twin, f, text, 1, startSize, {200, 40, widthFactor}, method).size;
    }
    LocQUILLFEN& service(const char* code) {
        ctx.app().device.systemLanguage = code;
        return LocQUILLFEN::INS();
    }
};

struct Box {
    double w, h, size;
    int maxLine;
    bool multiline;
};

// The shortcuts of the fast line count give the same size, breaks and measures as laying the text
// out after every character, in every language.
TEST_F(FitTest, FastEqualsPlainInEveryLanguage) {
    Service loc;
    std::vector<std::string> texts = {"THE VERY BUSY BAKERY OF LITTLE BEAR TOWN", "one\\two three", "a bb ccc dddd eeeee"};
    for (std::size_t i = 0; i < loc.languages().size(); ++i) {
        loc.changeLang(i);
        for (const char* key : {LocQUILLFEN::IDS_TR_MORE_GAMES, LocQUILLFEN::IDS_TR_NEW, LocQUILLFEN::IDS_TR_INSTALL}) {
            texts.push_back(*loc.getTxt(key));
            texts.push_back(platform::text::toUpper(*loc.getTxt(key)));
        }
    }
    const std::vector<Box> boxes = {
        {560, 80, 48, 1, false}, {260, 30, 15, 1, false}, {120, 30, 20, 1, false}, {160, 140, 30, 3, true},
        {90, 240, 26, 3, true},  {60, 400, 22, 5, true},  {150, 90, 24, 2, false}, {40, 300, 30, 4, true},
        // Where one layout decides each size, the sizes are searched for: widths and heights that put
        // the largest passing size anywhere, a multiline field held to one line, a single-line field
        // allowed three, and boxes nothing fits (too low for a hundred sizes, too narrow down to the
        // smallest size).
        {37, 300, 12, 1, false}, {83, 300, 20, 1, false}, {201, 45, 30, 1, false}, {347, 300, 36, 1, false},
        {611, 33, 30, 1, false}, {230, 120, 30, 1, true}, {110, 60, 30, 3, false}, {4000, 9, 150, 1, false},
        {8, 300, 6, 1, true},
    };
    // The fast fits also run with kept measures: first with those other boxes made of the same text,
    // then with this box's own as well.
    localization::FitMeasures measures(texts.size() * 2);
    long plainLayouts = 0, fastLayouts = 0;
    for (const Box& b : boxes) {
        for (std::string text : texts) {
            std::replace(text.begin(), text.end(), '\\', '\n');
            auto a = field(b.w, b.h, b.size, b.multiline);
            platform::TextFormat fa = a->defaultTextFormat();
            fa.bold = true;
            const FitBox box{static_cast<int>(b.w), static_cast<int>(b.h), 1};
            const int start = static_cast<int>(b.size) + 1;
            const FitResult plain = localization::fitText(*a, fa, text, b.maxLine, start, box, FitMethod::Plain);
            plainLayouts += plain.layouts;
            for (localization::FitMeasures* kept : {(localization::FitMeasures*)nullptr, &measures, &measures}) {
                auto c = field(b.w, b.h, b.size, b.multiline);
                platform::TextFormat fc = fa;
                const FitResult fast = localization::fitText(*c, fc, text, b.maxLine, start, box, FitMethod::Fast, kept);
                const std::string where = text + " in " + std::to_string(int(b.w)) + "x" + std::to_string(int(b.h)) +
                                          (kept ? " with measures" : "");
                ASSERT_EQ(fast.size, plain.size) << where;
                ASSERT_EQ(fast.tries, plain.tries) << where;
                ASSERT_EQ(c->text(), a->text()) << where;
                if (plain.lines <= b.maxLine) {
                    EXPECT_EQ(fast.lines, plain.lines) << where;
                }
                EXPECT_EQ(c->textWidth(), a->textWidth()) << where;
                EXPECT_EQ(c->textHeight(), a->textHeight()) << where;
                EXPECT_EQ(fc.size, fa.size) << where;
                if (!kept) fastLayouts += fast.layouts;
            }
        }
    }
    // The point of the fast count: far fewer layouts for the same answers.
    EXPECT_LT(fastLayouts * 2, plainLayouts) << fastLayouts << " vs " << plainLayouts;
}

// Kept measures stay within their budget by dropping the text used least recently; a kept text
// fits again without a layout, a dropped one is measured again, and a text in another format is
// never taken for the same.
TEST_F(FitTest, KeptMeasuresStayWithinTheirBudget) {
    localization::FitMeasures measures(2);
    auto fit = [&](const std::string& text, bool bold, localization::FitMeasures* kept) {
        auto tf = field(400, 200, 80);
        platform::TextFormat f = tf->defaultTextFormat();
        f.bold = bold;
        return localization::fitText(*tf, f, text, 1, 81, {400, 200, 1}, FitMethod::Fast, kept);
    };
    fit("MORE GAMES", true, &measures);
    fit("INSTALL", true, &measures);
    fit("MORE GAMES", true, &measures);  // now the most recently used
    fit("NEW GAMES", true, &measures);
    EXPECT_EQ(measures.size(), 2u);
    EXPECT_EQ(fit("MORE GAMES", true, &measures).layouts, 0);
    const FitResult dropped = fit("INSTALL", true, &measures);
    EXPECT_GT(dropped.layouts, 0);
    EXPECT_EQ(dropped.size, fit("INSTALL", true, nullptr).size);
    EXPECT_EQ(measures.size(), 2u);

    const FitResult regular = fit("MORE GAMES", false, &measures);
    EXPECT_GT(regular.layouts, 0);
    EXPECT_EQ(regular.size, fit("MORE GAMES", false, nullptr).size);
    EXPECT_NE(regular.size, fit("MORE GAMES", true, nullptr).size);  // the formats do differ in size
}

// Each format member is marked whether set or not, so two formats that set different members are
// never one key (bold alone and italic alone lay the same text out at different widths).
TEST_F(FitTest, FormatsSettingDifferentMembersHaveDifferentKeys) {
    auto tf = field(400, 200, 80);
    platform::TextFormat base = tf->defaultTextFormat();
    base.bold.reset();
    base.italic.reset();
    tf->setDefaultTextFormat(base);
    platform::TextFormat bold = base, italic = base;
    bold.bold = true;
    italic.italic = true;
    EXPECT_NE(localization::FitMeasures::key(*tf, bold, "MORE GAMES"),
              localization::FitMeasures::key(*tf, italic, "MORE GAMES"));
}

// A title fitted for the first time in a font that fitted another text before starts where that
// text's proportions put the bound: the size above it fails and the bound passes, two layouts where
// the search from the start size takes three; the sizes are those of the search without them.
TEST_F(FitTest, TheFontsLastTextGuidesTheFirstFitOfAnother) {
    localization::FitMeasures measures;
    auto fit = [&](const std::string& text, localization::FitMeasures* kept) {
        auto tf = field(260, 30, 15);
        platform::TextFormat f = tf->defaultTextFormat();
        f.bold = true;
        return localization::fitText(*tf, f, text, 1, 16, {260, 30, 1}, FitMethod::Fast, kept);
    };
    const std::string title = "THE VERY BUSY BAKERY OF LITTLE BEAR TOWN";
    const FitResult alone = fit(title, nullptr);
    EXPECT_EQ(fit(title, &measures).layouts, alone.layouts);  // nothing known of the font yet
    measures.clear();  // the text forgotten, the font's proportions kept
    const FitResult guided = fit(title, &measures);
    EXPECT_EQ(guided.size, alone.size);
    EXPECT_LT(guided.layouts, alone.layouts);
    // Other texts after it, shorter and longer, in proportion or not: the same sizes.
    for (const char* text : {"OCEAN PUZZLE PALS AND THE WHALE", "WWWWWWWWWWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
                             "DINO", "THE LITTLE TRAIN THAT WENT ALL THE WAY ROUND THE MOON AND BACK"})
        EXPECT_EQ(fit(text, &measures).size, fit(text, nullptr).size) << text;
}

// A fit seen before ends as it ended, without a layout: a two-line title, one that needs a
// break, one nothing fits. The outcomes stay within the budget, the least recently used dropped
// and fitted again from scratch.
TEST_F(FitTest, KeptOutcomesEndWhereTheFitEndedAndStayWithinTheirBudget) {
    localization::FitMeasures measures(2);
    struct Ended {
        FitResult result;
        std::string text;
        platform::TextFormat format, shown;
        double width, height;
    };
    auto fit = [&](const std::string& text, double w, localization::FitMeasures* kept) {
        auto tf = field(w, 90, 30, true);
        platform::TextFormat f = tf->defaultTextFormat();
        f.bold = true;
        const FitResult r = localization::fitText(*tf, f, text, 2, 31, {int(w), 90, 1}, FitMethod::Fast, kept);
        return Ended{r, tf->text(), f, tf->getTextFormat(), tf->textWidth(), tf->textHeight()};
    };
    auto expectSame = [](const Ended& a, const Ended& b, const std::string& what) {
        EXPECT_EQ(a.result.size, b.result.size) << what;
        EXPECT_EQ(a.result.lines, b.result.lines) << what;
        EXPECT_EQ(a.result.tries, b.result.tries) << what;
        EXPECT_EQ(a.result.fitted, b.result.fitted) << what;
        EXPECT_EQ(a.text, b.text) << what;
        EXPECT_EQ(a.format, b.format) << what;
        EXPECT_EQ(a.shown, b.shown) << what;
        EXPECT_EQ(a.width, b.width) << what;
        EXPECT_EQ(a.height, b.height) << what;
    };
    const std::pair<std::string, double> cases[] = {
        {"Sunny Farm Friends", 300}, {"THE VERY BUSY BAKERY OF LITTLE BEAR TOWN", 300}, {"Supercalifragilistic", 12}};
    for (const auto& [text, w] : cases) {
        const Ended fresh = fit(text, w, nullptr);
        expectSame(fit(text, w, &measures), fresh, text + ", first");
        const Ended again = fit(text, w, &measures);
        EXPECT_EQ(again.result.layouts, 0) << text;
        expectSame(again, fresh, text + ", again");
    }
    EXPECT_FALSE(fit("Supercalifragilistic", 12, nullptr).result.fitted);  // the case nothing fits
    EXPECT_EQ(measures.outcomes(), 2u);
    const Ended dropped = fit("Sunny Farm Friends", 300, &measures);
    EXPECT_GT(dropped.result.layouts, 0);
    expectSame(dropped, fit("Sunny Farm Friends", 300, nullptr), "dropped");
    EXPECT_EQ(measures.outcomes(), 2u);
    // The same text in another box is another fit, and so is a wrapping field of another width.
    EXPECT_GT(fit("Sunny Farm Friends", 200, &measures).result.layouts, 0);
    auto wrapped = [&](double fieldWidth) {
        auto tf = field(fieldWidth, 90, 30, true);
        tf->wordWrap = true;
        platform::TextFormat f = tf->defaultTextFormat();
        const FitResult r = localization::fitText(*tf, f, "THE VERY BUSY BAKERY", 2, 31, {300, 90, 1}, FitMethod::Fast, &measures);
        return std::make_pair(r, tf->text());
    };
    const auto wide = wrapped(300), again = wrapped(300);
    EXPECT_EQ(again.first.layouts, 0);
    EXPECT_EQ(again.first.size, wide.first.size);
    EXPECT_EQ(again.second, wide.second);
    const auto narrow = wrapped(150);
    EXPECT_GT(narrow.first.layouts, 0);
    EXPECT_NE(narrow.first.size, wide.first.size);
}

TEST_F(FitTest, LocTextWritesFitsCentresAndRegisters) {
    auto& loc = service("fr");
    auto tf = field(200, 40, 20);
    tf->setY(100);
    loc.locText(tf, LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocalizationQuill::CASE_UP);
    EXPECT_EQ(tf->text(), "PLUS DE JEUX");
    EXPECT_EQ(tf->getTextFormat().bold, true);

    // The same fit by hand: start at the field's size + 1, then French's correction of -1.
    EXPECT_EQ(sizeOf(*tf), fittedSize("PLUS DE JEUX", 22, 1, FitMethod::Plain) - 1);
    EXPECT_NEAR(tf->y(), -2 + 120 - tf->textHeight() / 2, 1e-9);

    // A second write with other arguments keeps the first parameters: key, line limit, case, centre.
    tf->setY(0);
    loc.locText(tf, LocQUILLFEN::IDS_TR_NEW, 3, true, LocalizationQuill::CASE_LOW);
    EXPECT_EQ(tf->text(), "PLUS DE JEUX");
    EXPECT_NEAR(tf->y(), -2 + 120 - tf->textHeight() / 2, 1e-9);

    // A change of language rewrites it; Swedish ends 2 points below its fitted size.
    platform::KeyValueStore::open("localization").set("loc", "SV");
    loc.loadCookiesOrUseOSlangOrSetDefault();
    EXPECT_EQ(tf->text(), "MER SPEL");
    EXPECT_EQ(sizeOf(*tf), fittedSize("MER SPEL", 22, 1, FitMethod::Fast) - 2);
}

TEST_F(FitTest, FieldsWrittenWithoutSetYSurviveLanguageChanges) {
    auto& loc = service("en");
    auto label = field(300, 40, 20), title = field(260, 30, 15);
    loc.locText(label, LocQUILLFEN::IDS_TR_INSTALL, 1, false, LocalizationQuill::CASE_UP);
    loc.writeInArea(title, "A GAME TITLE", 1, 15, true, false);
    for (const char* code : {"SV", "DE", "SV"}) {
        platform::KeyValueStore::open("localization").set("loc", code);
        loc.loadCookiesOrUseOSlangOrSetDefault();
    }
    EXPECT_EQ(label->text(), "INSTALLERA");
    EXPECT_EQ(title->text(), "A GAME TITLE");
    EXPECT_EQ(sizeOf(*title), 13);  // 15, less Swedish's 2, however often the language changed
}

TEST_F(FitTest, MissingKeyShowsItsMarker) {
    auto& loc = service("en");
    auto tf = field(400, 40, 20);
    loc.locText(tf, "IDS_TR_ABSENT");
    EXPECT_EQ(tf->text(), "!!!IDS_TR_ABSENT!!!");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(FitTest, WriteInAreaKeepsFirstParametersAndRefitsOnLanguageChange) {
    auto& loc = service("en");
    auto tf = field(260, 30, 12);
    loc.writeInArea(tf, "A SHORT NAME", 1, 15);
    EXPECT_EQ(sizeOf(*tf), 15);  // the first tried size is the given one, and it fits
    const double centre = 15;    // y 0 + half the height, from the first call
    EXPECT_NEAR(tf->y(), -2 + centre - tf->textHeight() / 2, 1e-9);

    // Written again with other arguments: starts again from 15, keeps the first centre, new text.
    tf->setY(300);
    loc.writeInArea(tf, "ANOTHER GAME", 3, 40, true, true);
    EXPECT_EQ(tf->text(), "ANOTHER GAME");
    EXPECT_EQ(sizeOf(*tf), 15);
    EXPECT_NEAR(tf->y(), -2 + centre - tf->textHeight() / 2, 1e-9);

    auto dropped = field(260, 30, 12);
    loc.writeInArea(dropped, "DROPPED", 1, 15);
    loc.removeTextFieldFromRedrawList(dropped);

    // Swedish refits the registered text 2 points smaller; the removed field stays as it was.
    platform::KeyValueStore::open("localization").set("loc", "SV");
    loc.loadCookiesOrUseOSlangOrSetDefault();
    EXPECT_EQ(tf->text(), "ANOTHER GAME");
    EXPECT_EQ(sizeOf(*tf), 13);
    EXPECT_EQ(sizeOf(*dropped), 15);
}

TEST_F(FitTest, TextsThatNeverFitStopAfterAHundredTries) {
    // Wider than its 4-unit field at every size: 100 sizes tried, left unbroken at the last.
    auto tf = field(4, 400, 20, true);
    platform::TextFormat f = tf->defaultTextFormat();
    const FitResult r = localization::fitText(*tf, f, "Unbreakable word", 2, 300, {4, 400, 1});
    EXPECT_EQ(r.tries, 101);
    EXPECT_EQ(r.size, 200);
    EXPECT_EQ(tf->text(), "Unbreakable word");

    // From a small start the sizes would reach zero: they stop at the smallest size instead.
    auto small = field(4, 400, 20, true);
    const FitResult s = localization::fitText(*small, f, "Unbreakable word", 2, 21, {4, 400, 1});
    EXPECT_EQ(s.size, localization::kMinFitSize);
    EXPECT_EQ(small->text(), "Unbreakable word");

    // Through the service, the language's correction never takes it below the smallest size.
    auto& loc = service("sv");
    auto svField = field(4, 400, 10);
    loc.writeInArea(svField, "Ord", 1, 5);
    EXPECT_GE(sizeOf(*svField), localization::kMinFitSize);
}

// Each measure of the box makes the loop shrink the text, down to the largest size that passes them
// all; a start at the smallest size stays there.
TEST_F(FitTest, ShrinksToTheLargestSizeThatFitsWidthLinesAndHeight) {
    struct Case {
        const char* what;
        const char* text;
        int w, h, maxLine, start;
    } cases[] = {
        {"too wide", "more games for you", 120, 400, 1, 41},
        {"too many lines", "more games for you", 120, 400, 2, 41},
        {"short, but too tall for its box", "Hi", 400, 30, 1, 41},
        {"started at the smallest size", "Hi", 400, 30, 1, localization::kMinFitSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tf = field(c.w, c.h, 20, c.maxLine > 1);
        platform::TextFormat f = tf->defaultTextFormat();
        const FitResult r = localization::fitText(*tf, f, c.text, c.maxLine, c.start, {c.w, c.h, 1});
        EXPECT_TRUE(r.fitted);
        EXPECT_LE(r.lines, c.maxLine);
        EXPECT_LE(tf->textWidth() + 5, c.w);
        EXPECT_LE(tf->textHeight() + 5, c.h);
        if (c.start == localization::kMinFitSize) {
            EXPECT_EQ(r.size, localization::kMinFitSize);
            continue;
        }
        // One size up fails (the loop went no further than needed).
        auto bigger = field(c.w, c.h, 20, c.maxLine > 1);
        platform::TextFormat g = bigger->defaultTextFormat();
        EXPECT_NE(localization::fitText(*bigger, g, c.text, c.maxLine, r.size + 2, {c.w, c.h, 1}).tries, 1);
    }
}

TEST_F(FitTest, MultilineBreaksAtSpaces) {
    const std::string text = "lebih banyak permainan";
    auto tf = field(130, 300, 20, true);
    platform::TextFormat f = tf->defaultTextFormat();
    f.bold = true;
    const FitResult r = localization::fitText(*tf, f, text, 3, 21, {130, 300, 1});
    std::string joined = tf->text();
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, text);
    EXPECT_EQ(r.lines, 1 + std::count(tf->text().begin(), tf->text().end(), '\n'));
    EXPECT_GE(r.lines, 2);
    EXPECT_LE(r.lines, 3);
    EXPECT_LE(tf->textWidth() + 5, 130);
}

TEST_F(FitTest, InvalidBytesNeverReachTheLayout) {
    auto& loc = service("en");
    auto tf = field(400, 40, 20);
    loc.writeInArea(tf, "GAME \xFF\xC3 NAME", 1, 15);
    EXPECT_EQ(tf->text(), "GAME \xEF\xBF\xBD\xEF\xBF\xBD NAME");
    EXPECT_EQ(log.lines.back().rfind("[!!!LOCALISATION ERROR!!!] ", 0), 0u);
}

TEST_F(FitTest, SqueezedFieldsMeasureWider) {
    auto& loc = service("en");
    const std::string text = "MORE AND MORE GAMES";
    // The same field once at its own proportions and once squeezed to 80 % of its height's scale.
    auto plain = field(200, 40, 20), squeezed = field(200, 40, 20);
    auto parent = std::make_shared<platform::Sprite>();
    parent->setScaleX(0.8);
    parent->addChild(squeezed);
    loc.writeInArea(plain, text, 1, 25, false);
    loc.writeInArea(squeezed, text, 1, 25, false);
    EXPECT_EQ(sizeOf(*squeezed), fittedSize(text, 26, 1.1, FitMethod::Plain));
    EXPECT_LT(sizeOf(*squeezed), sizeOf(*plain));
}

// A field on a stretched screen (the promotion screens' 1280 x 960 on a 1280 x 768 stage) is
// centred as an upright one, when written and when refitted while shown.
TEST_F(FitTest, AFieldOnAStretchedScreenIsCentredAsAnUprightOne) {
    auto& loc = service("en");
    auto upright = field(260, 60, 20), stretched = field(260, 60, 20), named = field(260, 60, 20);
    auto parent = std::make_shared<platform::Sprite>();
    parent->setScaleY(0.8);
    parent->addChild(stretched);
    parent->addChild(named);
    loc.writeInArea(upright, "A GAME", 1, 20);
    loc.writeInArea(stretched, "A GAME", 1, 20);
    EXPECT_NEAR(stretched->y(), upright->y(), 1e-9);
    loc.redrawAreas();
    EXPECT_NEAR(stretched->y(), upright->y(), 1e-9);
    loc.locText(named, LocQUILLFEN::IDS_TR_INSTALL, 1);
    EXPECT_NEAR(named->y(), -2 + 30 - named->textHeight() / 2, 1e-9);
}

TEST_F(FitTest, PeriodicRedrawRewritesFields) {
    auto& loc = service("en");
    auto tf = field(400, 40, 20);
    loc.locText(tf, LocQUILLFEN::IDS_TR_INSTALL);
    tf->setText("changed");
    loc.redrawEveryNseconds(1, 30);
    for (int i = 0; i < 29; ++i) ctx.runtime().advanceFrame();
    EXPECT_EQ(tf->text(), "changed");
    ctx.runtime().advanceFrame();
    EXPECT_EQ(tf->text(), "Install");
}

}  // namespace
