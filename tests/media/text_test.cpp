#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
std::shared_ptr<TextField> field(const std::string& text, double size = 20) {
    auto tf = std::make_shared<TextField>();
    TextFormat f;
    f.size = size;
    tf->setDefaultTextFormat(f);
    tf->setFieldSize(600, 100);
    tf->setText(text);
    return tf;
}
}  // namespace

// The boxes of a word's characters lie side by side, in reading order, inside the text's width.
TEST(TextFieldMetrics, CharBoundariesOfAWordInLeftToRightAndRightToLeftText) {
    Context ctx;
    struct Case {
        const char* name;
        std::string text;
        int wordBegin, wordEnd;  // the second word, in characters
        bool rtl;
    } cases[] = {
        {"latin", "Hello world", 6, 11, false},
        {"arabic", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", 6, 13, true},
        {"hebrew", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 5, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tf = field(c.text);
        ASSERT_EQ(tf->length(), c.wordEnd);
        auto first = tf->getCharBoundaries(0);
        ASSERT_TRUE(first);
        double sum = 0;
        std::optional<Rectangle> prev;
        for (int i = c.wordBegin; i < c.wordEnd; ++i) {
            auto r = tf->getCharBoundaries(i);
            ASSERT_TRUE(r) << i;
            EXPECT_GT(r->width, 0) << i;
            EXPECT_GT(r->height, 10) << i;
            EXPECT_GE(r->x, kTextGutter - 0.01) << i;
            EXPECT_LE(r->right(), kTextGutter + tf->textWidth() + 0.01) << i;
            // The second word comes after the first in reading order.
            if (c.rtl)
                EXPECT_LT(r->x, first->x) << i;
            else
                EXPECT_GT(r->x, first->right() - 0.01) << i;
            if (prev) {
                // Neighbours touch: the next character starts where the previous ends (reading direction).
                double gap = c.rtl ? prev->x - r->right() : r->x - prev->right();
                EXPECT_NEAR(gap, 0, 0.05) << i;
            }
            sum += r->width;
            prev = r;
        }
        // The word's boxes add up to the word laid out on its own (no kerning across a space here).
        auto alone = field(c.text.substr(c.text.find(' ') + 1));
        EXPECT_NEAR(sum, alone->textWidth(), 1.0);
    }
}

// Right-to-left text reads from the right, its final punctuation on its left, while the field's
// alignment keeps its side of the box.
TEST(TextFieldMetrics, RightToLeftTextKeepsTheAlignmentOfTheFormat) {
    Context ctx;
    const std::string arabic = "\u0645\u0631\u062D\u0628\u0627!";
    for (TextAlign align : {TextAlign::Left, TextAlign::Right}) {
        auto tf = field(arabic);
        TextFormat f;
        f.align = align;
        tf->setDefaultTextFormat(f);
        tf->multiline = tf->wordWrap = true;
        auto first = tf->getCharBoundaries(0), bang = tf->getCharBoundaries(5);
        ASSERT_TRUE(first && bang);
        EXPECT_LT(bang->x, first->x);
        if (align == TextAlign::Left) {
            EXPECT_NEAR(bang->x, kTextGutter, 0.5);
        } else {
            EXPECT_NEAR(first->right(), tf->fieldWidth() - kTextGutter, 0.5);
        }
    }
}

TEST(TextFieldMetrics, CharBoundariesOutsideTheTextOrOnALineBreak) {
    Context ctx;
    auto tf = field("ab\ncd");
    tf->multiline = true;
    EXPECT_FALSE(tf->getCharBoundaries(-1));
    EXPECT_FALSE(tf->getCharBoundaries(5));
    EXPECT_FALSE(tf->getCharBoundaries(2));
    auto c = tf->getCharBoundaries(3), a = tf->getCharBoundaries(0);
    ASSERT_TRUE(c && a);
    EXPECT_GT(c->y, a->y + 10);  // the second line
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(tf->getLineIndexOfChar(4), 1);
    // Turning multiline off after a layout lays the text out again on one line.
    tf->multiline = false;
    EXPECT_EQ(tf->numLines(), 1);
    EXPECT_TRUE(tf->getCharBoundaries(2));
}

// A range's boxes, one per line: each holds its line's characters of the range and none beside
// them, whatever the line, the alignment or the direction of the text.
TEST(TextFieldMetrics, RangeBoxesCoverTheirCharactersLineByLine) {
    Context ctx;
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D8\u05D5\u05D1 \u05DE\u05D0\u05D5\u05D3";
    struct Case {
        const char* name;
        std::string text;
        int begin, end;  // characters
        TextAlign align;
        double width;
        std::size_t lines;  // boxes expected
    } cases[] = {
        {"start, one line", "privacy policy and more words here", 0, 7, TextAlign::Left, 200, 1},
        {"middle, wrapping", "Read our privacy policy to learn more.", 9, 23, TextAlign::Left, 160, 2},
        {"middle, wrapping, centred", "Read our privacy policy to learn more.", 9, 23, TextAlign::Center, 160, 2},
        {"end of the last line", "Read our privacy policy to learn more.", 33, 38, TextAlign::Right, 160, 1},
        {"right to left, wrapping", hebrew, 5, 13, TextAlign::Left, 80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tf = field(c.text);
        tf->multiline = tf->wordWrap = true;
        tf->setFieldSize(c.width, 100);
        TextFormat f;
        f.align = c.align;
        tf->setTextFormat(f);
        ASSERT_GE(tf->numLines(), 2) << "the text must wrap";
        auto boxes = tf->getRangeBoxes(c.begin, c.end);
        ASSERT_EQ(boxes.size(), c.lines);
        for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].y, boxes[i - 1].bottom() - 0.5);
        auto inBox = [&](int index) {
            auto r = tf->getCharBoundaries(index);
            if (!r || r->width <= 0) return std::optional<bool>();
            for (auto& b : boxes)
                if (b.contains(r->x + r->width / 2, r->y + r->height / 2)) return std::optional<bool>(true);
            return std::optional<bool>(false);
        };
        for (int i = 0; i < tf->length(); ++i) {
            auto hit = inBox(i);
            if (!hit) continue;
            EXPECT_EQ(*hit, i >= c.begin && i < c.end) << "character " << i;
        }
    }
}

TEST(TextFieldFormat, RangeFormatKeepsOnlyWhatTheCharactersShare) {
    Context ctx;
    auto tf = field("one two three");
    TextFormat bold;
    bold.bold = true;
    bold.color = 0xFF0000;
    tf->setTextFormat(bold, 4, 7);
    TextFormat italic;
    italic.italic = true;
    tf->setTextFormat(italic, 6, 13);

    TextFormat whole = tf->getTextFormat();
    EXPECT_EQ(whole.size, 20.0);
    EXPECT_FALSE(whole.bold);
    EXPECT_FALSE(whole.color);
    TextFormat two = tf->getTextFormat(4, 6);
    EXPECT_EQ(two.bold, true);
    EXPECT_EQ(two.color, 0xFF0000u);
    EXPECT_EQ(two.italic, std::nullopt);  // default format has none set
    TextFormat overlap = tf->getTextFormat(6, 7);
    EXPECT_EQ(overlap.bold, true);
    EXPECT_EQ(overlap.italic, true);
    EXPECT_EQ(tf->getTextFormat(0, 1).bold, std::nullopt);
    // An empty field answers with its default format.
    auto empty = field("");
    EXPECT_EQ(empty->getTextFormat().size, 20.0);
}

// Range formats reach the layout at the bytes of their characters, also after characters of
// several bytes each: exactly the formatted characters are drawn larger.
TEST(TextFieldFormat, RangeFormatsLandOnTheirCharactersAfterMultibyteText) {
    Context ctx;
    const std::string text = "\u00e9\u00e9\u00e9 abc \u0434\u0434\u0434 xyz \u4f60\u597d";
    auto plain = field(text, 12), tf = field(text, 12);
    TextFormat big;
    big.size = 36;
    tf->setTextFormat(big, 4, 7);    // "abc"
    tf->setTextFormat(big, 12, 15);  // "xyz"
    ASSERT_EQ(tf->length(), 18);
    for (int i = 0; i < tf->length(); ++i) {
        auto box = tf->getCharBoundaries(i), own = plain->getCharBoundaries(i);
        ASSERT_TRUE(box && own) << i;
        ASSERT_GT(own->width, 0) << i;
        double scale = box->width / own->width;
        if ((i >= 4 && i < 7) || (i >= 12 && i < 15))
            EXPECT_NEAR(scale, 3, 0.5) << i;
        else
            EXPECT_NEAR(scale, 1, 0.2) << i;
    }
}

namespace {
std::string plainOf(const std::string& html) {
    auto tf = field("");
    tf->multiline = true;
    tf->setHtmlText(html);
    return tf->text();
}
}  // namespace

TEST(TextFieldHtml, TextOfTheSimpleElements) {
    Context ctx;
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"a<br>b<br/><br />c", "a\nb\n\nc"},
        {"  lots \n of\t\twhite   space  ", "lots of white space"},
        {"<p>\n  indented\n  lines\n</p>", "indented lines"},
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"Fish &amp; chips &lt;3 &quot;x&quot; &#233;&eacute;&nbsp;!", "Fish & chips <3 \"x\" \u00e9\u00e9\u00a0!"},
        {"<html><head><title>T</title><style>p{}</style><script>alert(1)</script></head><body>shown</body></html>",
         "shown"},
        {"<h1>Title</h1>Text<ul><li>one</li><li>two</li></ul>end", "Title\nText\none\ntwo\nend"},
        {"<img src=\"http://example.invalid/x.png\">pic<iframe src=\"http://example.invalid/\">f</iframe>", "pic"},
        {"<p>unclosed <b>bold <i>both", "unclosed bold both"},
        {"<", "<"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(plainOf(c.html), c.text) << c.html;
}

TEST(TextFieldHtml, FormatsOfElementsAndFontAttributes) {
    Context ctx;
    auto tf = field("");  // size 20
    tf->setHtmlText(
        "<font color=\"#ff0000\" size=\"30\" face=\"Noto Serif\">big<font size=\"-4\" color=\"#0F0\">small</font></font>"
        "<b>B</b><i>I</i><u>U</u><font size=\"+5\">plus</font><font color=\"red\" size=\"huge\">bad</font>"
        "<i>x</i> <u>u</u>");
    struct Probe {
        int index;
        std::optional<std::uint32_t> color;
        double size;
        std::optional<std::string> font;
        bool bold, italic, underline;
    } probes[] = {
        {0, 0xFF0000, 30, "Noto Serif", false, false, false},
        {3, 0x00FF00, 26, "Noto Serif", false, false, false},
        {8, std::nullopt, 20, std::nullopt, true, false, false},
        {9, std::nullopt, 20, std::nullopt, false, true, false},
        {10, std::nullopt, 20, std::nullopt, false, false, true},
        {11, std::nullopt, 25, std::nullopt, false, false, false},
        {15, std::nullopt, 20, std::nullopt, false, false, false},
        {19, std::nullopt, 20, std::nullopt, false, false, false},  // the space between <i> and <u>
        {20, std::nullopt, 20, std::nullopt, false, false, true},
    };
    ASSERT_EQ(tf->text(), "bigsmallBIUplusbadx u");
    for (const Probe& p : probes) {
        TextFormat f = tf->getTextFormat(p.index, p.index + 1);
        EXPECT_EQ(f.color, p.color) << p.index;
        EXPECT_EQ(f.size, p.size) << p.index;
        EXPECT_EQ(f.font, p.font) << p.index;
        EXPECT_EQ(f.bold.value_or(false), p.bold) << p.index;
        EXPECT_EQ(f.italic.value_or(false), p.italic) << p.index;
        EXPECT_EQ(f.underline.value_or(false), p.underline) << p.index;
    }
}

TEST(TextFieldHtml, HtmlTextReadsBackToTheSameField) {
    Context ctx;
    auto tf = field("");
    tf->multiline = true;
    tf->setHtmlText("<p>Read <a href=\"event:more\">the <b>policy</b></a> &amp; agree</p><p><font color=\"#123456\">"
                    "\u0645\u0631\u062D\u0628\u0627</font> &lt;ok&gt;</p>");
    TextFormat base;
    base.font = "Noto Serif";
    base.color = 0x224466;
    tf->setDefaultTextFormat(base);
    std::string html = tf->htmlText();
    // Read into a field of other defaults: the HTML carries the formats itself.
    auto copy = field("", 12);
    copy->multiline = true;
    copy->setHtmlText(html);
    ASSERT_EQ(copy->text(), tf->text());
    for (int i = 0; i < tf->length(); ++i) {
        TextFormat a = tf->getTextFormat(i, i + 1), b = copy->getTextFormat(i, i + 1);
        EXPECT_EQ(a.url, b.url) << i;
        EXPECT_EQ(a.bold.value_or(false), b.bold.value_or(false)) << i;
        EXPECT_EQ(a.color.value_or(0), b.color.value_or(0)) << i;
        EXPECT_EQ(a.size, b.size) << i;
        EXPECT_EQ(a.font, b.font) << i;
    }
    EXPECT_EQ(copy->getTextFormat(0, 1).color, 0x224466u);
    // Plain text comes out escaped, and a long text with one bold word stays about its own size.
    auto plain = field("a < b & c");
    EXPECT_EQ(plainOf(plain->htmlText()), "a < b & c");
    std::string words;
    for (int i = 0; i < 200; ++i) words += i == 100 ? "<b>bold</b> " : "word ";
    auto page = field("");
    page->setHtmlText(words);
    EXPECT_LT(page->htmlText().size(), page->text().size() + 100);
}

// Clicking a link's characters raises the link event with the rest of an "event:" address; other
// addresses and other characters raise nothing.
TEST(TextFieldHtml, LinkClicksAndLinkFormat) {
    Context ctx;
    auto tf = field("");
    tf->setHtmlText("Go <a href=\"event:hndShowPrivacy\">here</a> or <a href=\"https://example.invalid/\">there</a>");
    TextFormat linkStyle;
    linkStyle.bold = true;
    linkStyle.color = 0x3366CC;
    tf->setLinkFormat(linkStyle);
    EXPECT_EQ(tf->getTextFormat(3, 7).bold, true);
    EXPECT_EQ(tf->getTextFormat(3, 7).color, 0x3366CCu);
    EXPECT_EQ(tf->getTextFormat(11, 16).color, 0x3366CCu);
    EXPECT_EQ(tf->getTextFormat(0, 2).bold, std::nullopt);

    std::vector<std::string> links;
    tf->addEventListener(TextEvent::LINK, [&](Event& e) { links.push_back(static_cast<TextEvent&>(e).text); });
    auto clickOn = [&](int index) {
        auto box = tf->getCharBoundaries(index);
        ASSERT_TRUE(box);
        EXPECT_EQ(tf->getCharIndexAtPoint(box->x + box->width / 2, box->y + box->height / 2), index);
        MouseEvent click(MouseEvent::CLICK, true, box->x + box->width / 2, box->y + box->height / 2);
        tf->dispatchEvent(click);
    };
    clickOn(4);   // "here"
    clickOn(1);   // plain text
    clickOn(12);  // an https link: never opened
    EXPECT_EQ(links, std::vector<std::string>{"hndShowPrivacy"});
    EXPECT_EQ(tf->getCharIndexAtPoint(-50, -50), -1);
}

// The pointer over an "event:" link's characters shows the hand; over plain text or an address the
// field never opens, it does not.
TEST(TextFieldHtml, HandCursorOverEventLinks) {
    Context ctx;
    auto stage = std::make_shared<Stage>(400, 200);
    auto tf = field("");
    tf->setHtmlText("Go <a href=\"event:hndShowPrivacy\">here</a> or <a href=\"https://example.invalid/\">there</a>");
    tf->setPosition(20, 30);
    stage->addChild(tf);
    auto pointAt = [&](int index) {
        auto box = tf->getCharBoundaries(index);
        EXPECT_TRUE(box);
        Point p = tf->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
        stage->pointerMove(p.x, p.y);
        return stage->wantsHandCursor();
    };
    EXPECT_TRUE(pointAt(4));    // "here"
    EXPECT_FALSE(pointAt(1));   // plain text
    EXPECT_FALSE(pointAt(12));  // the https link
}

// Markup from a server may be anything: deep nesting is read in bounded time, and nothing crashes.
TEST(TextFieldHtml, HostileMarkup) {
    Context ctx;
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    std::string deep = repeat("<div>", 100000) + "deep" + repeat("</div>", 100000);
    EXPECT_EQ(plainOf(deep), "deep");
    EXPECT_EQ(plainOf(repeat("<b id=x>", 50000) + "bold"), "bold");
    EXPECT_EQ(plainOf("<p>" + repeat("<i><b>", 20000) + "x"), "x");
    EXPECT_EQ(plainOf(repeat("<TITLE>t</Title>", 50000) + "body"), "body");
    for (const char* junk : {"<a href=", "<font size=\"99999999999999999999\">x", "<font color=\"#\">x", "<!--",
                             "<script>never", "\xff\xfe<b>\xc0</b>", "<a href=\"event:\">e</a>"})
        EXPECT_NO_THROW(plainOf(junk)) << junk;
}

// Every script of the game's languages is shown with real glyphs by the installed fonts.
TEST(TextFieldFonts, EveryScriptHasGlyphs) {
    Context ctx;
    const char* samples[] = {
        "Hello \u00c0\u00e9\u00ee\u00f5\u00fc \u0141\u0105\u015b\u0107 \u00df",  // Latin with accents
        "\u041f\u0440\u0438\u0432\u0435\u0442",                                // Cyrillic
        "\u0393\u03b5\u03b9\u03ac",                                            // Greek
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",  // Arabic
        "\u05e9\u05dc\u05d5\u05dd",                                            // Hebrew
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",                                // Thai
        "\u0928\u092e\u0938\u094d\u0924\u0947",                                // Devanagari
        "\u4f60\u597d\u4e16\u754c \u3053\u3093\u306b\u3061\u306f \uc548\ub155\ud558\uc138\uc694",  // CJK, kana, Hangul
        "Xin ch\u00e0o \u0111\u1ea5t",                                         // Vietnamese
        "Merhaba \u0130\u015f\u011f",                                          // Turkish
    };
    for (const char* s : samples) {
        for (const char* font : {"_sans", "Some Font Nobody Has"}) {
            auto tf = field(s);
            TextFormat f;
            f.font = font;
            tf->setDefaultTextFormat(f);
            EXPECT_EQ(tf->missingGlyphCount(), 0) << s << " in " << font;
            EXPECT_GT(tf->textWidth(), 10) << s;
        }
    }
}

// The compositor keeps a field's picture while its revision stays; every change of what it shows
// must move the revision, reading it must not.
TEST(TextFieldFormat, RevisionFollowsEveryChangeOfWhatIsShown) {
    Context ctx;
    auto tf = field("text");
    TextFormat bold;
    bold.bold = true;
    std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"text", [&] { tf->setText("other"); }},
        {"html", [&] { tf->setHtmlText("<b>x</b>"); }},
        {"range format", [&] { tf->setTextFormat(bold, 0, 1); }},
        {"default format", [&] { tf->setDefaultTextFormat(bold); }},
        {"link format", [&] { tf->setLinkFormat(bold); }},
        {"size", [&] { tf->setFieldSize(50, 50); }},
        {"multiline", [&] { tf->multiline = !tf->multiline; }},
        {"wordWrap", [&] { tf->wordWrap = !tf->wordWrap; }},
    };
    for (auto& [name, change] : changes) {
        std::uint64_t before = tf->contentRevision();
        tf->textWidth();
        tf->getCharBoundaries(0);
        tf->htmlText();
        EXPECT_EQ(tf->contentRevision(), before) << name;
        change();
        EXPECT_NE(tf->contentRevision(), before) << name;
    }
}

// Every text of the game's dictionaries, in plain and bold, finds a font for each character.
TEST(TextFieldFonts, EveryDictionaryTextHasGlyphs) {
    Context ctx;
    namespace fs = std::filesystem;
    int files = 0;
    for (auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "assets" / "lang")) {
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos || line.rfind("//", 0) == 0) continue;
            std::string value = line.substr(eq + 1);
            for (bool bold : {false, true}) {
                auto tf = field(value);
                TextFormat f;
                f.bold = bold;
                tf->setDefaultTextFormat(f);
                EXPECT_EQ(tf->missingGlyphCount(), 0) << entry.path().filename() << ": " << value;
            }
        }
    }
    EXPECT_GE(files, 27);
}

namespace {
// The first and last rows with ink, and the sum of its coverage, of a field drawn at y in a
// picture with room above and below it.
struct Ink {
    int top = -1, bottom = -1;
    long coverage = 0;
};
Ink inkOf(const std::shared_ptr<TextField>& tf, double y) {
    auto root = std::make_shared<Sprite>();
    tf->setPosition(10, y);
    root->addChild(tf);
    BitmapData picture(int(tf->fieldWidth()) + 20, 300, true, 0);
    Renderer::renderTo(picture, *root, {});
    Ink ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (int a = int(picture.getPixel32(x, y) >> 24)) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.coverage += a;
            }
    return ink;
}
}  // namespace

// A text loses no ink at its box's top or bottom: glyphs that reach past their line (stacked marks,
// tall scripts) and a line a little taller than its box are drawn as whole as in a box with room to
// spare; a line below the box stays hidden.
TEST(TextFieldInk, NothingOfTheLinesShownIsCutAtTheBox) {
    Context ctx;
    struct Case {
        const char* name;
        std::string text;
        double size, boxHeight;
        std::string whole = "";  // what the box shows, as drawn with room (the text itself when empty)
    } cases[] = {
        {"marks stacked above", "A\u0302\u0302\u0302\u0302\u0302 \u1ea4\u0301\u0301", 30, 44},
        {"marks stacked below", "a\u0323\u0323\u0323\u0323\u0323 \u1ea1\u0323\u0323", 30, 44},
        {"a box shorter than its line", "Yes, please", 40, 50},
        {"Arabic", "\u064a\u064f\u0631\u062c\u0649 \u0625\u062f\u062e\u0627\u0644 \u0639\u0645\u0631\u0643", 46, 66},
        {"Thai", "\u0e01\u0e23\u0e38\u0e13\u0e32\u0e1e\u0e34\u0e21\u0e1e\u0e4c\u0e2d\u0e32\u0e22\u0e38\u0e02\u0e2d\u0e07\u0e04\u0e38\u0e13", 46, 66},
        {"Hindi", "\u0915\u0943\u092a\u092f\u093e \u0905\u092a\u0928\u0940 \u0909\u092e\u094d\u0930 \u0932\u093f\u0916\u0947\u0902", 46, 66},
        {"Vietnamese", "Xin ch\u00e0o \u1ea4\u1ebe\u1ec6 \u1ef0\u1eeb\u1ecd", 46, 66},
        {"Japanese", "\u5e74\u9f62\u3092\u5165\u529b\u3057\u3066\u304f\u3060\u3055\u3044", 46, 66},
        {"a line below the box", "Yes, please\nNot now", 40, 50, "Yes, please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = [&](const std::string& text, double height) {
            auto tf = std::make_shared<TextField>();
            TextFormat f;
            f.size = c.size;
            f.bold = true;
            f.align = TextAlign::Center;
            tf->setDefaultTextFormat(f);
            tf->multiline = tf->wordWrap = true;
            tf->setFieldSize(700, height);
            tf->setText(text);
            return tf;
        };
        // With room: in a tall box, after an empty line and as much higher, so the text stands
        // where the boxed one does with room above it too.
        auto roomyField = field("\n" + (c.whole.empty() ? c.text : c.whole), 300);
        Ink boxed = inkOf(field(c.text, c.boxHeight), 100);
        Ink roomy = inkOf(roomyField, 100 - roomyField->getLineMetrics(0)->height);
        ASSERT_GE(roomy.top, 0);
        EXPECT_EQ(boxed.top, roomy.top);
        EXPECT_EQ(boxed.bottom, roomy.bottom);
        EXPECT_EQ(boxed.coverage, roomy.coverage);
    }
}

// A word longer than many lines (a hostile policy page is one) is broken at the field's edge, and
// the pieces it is laid out in change no character: each is as wide as on one unbroken line, the
// joined Arabic letters and the letters with combining accents too.
TEST(TextFieldWrap, AWordLongerThanManyLinesIsBrokenAtTheEdgeAndEachCharacterKeepsItsWidth) {
    Context ctx;
    auto repeated = [](const std::string& unit, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += unit;
        return s;
    };
    struct Case {
        const char* name;
        std::string word;
    } cases[] = {
        {"latin", repeated("a", 1000)},
        {"arabic, joined", repeated("\u0628", 1000)},
        {"combining accents", "a" + repeated("e\u0301", 500)},
        {"after short words", "a few words first " + repeated("xo", 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = field(c.word);
        auto wrapped = field(c.word);
        wrapped->multiline = wrapped->wordWrap = true;
        wrapped->setFieldSize(300, 100);
        ASSERT_GT(wrapped->numLines(), 10);
        for (int l = 0; l < wrapped->numLines(); ++l)
            EXPECT_LE(wrapped->getLineMetrics(l)->width, 300 - 2 * kTextGutter + 0.01) << "line " << l;
        for (int i = 0; i + 2 < wrapped->length(); ++i) {
            // The last letter of a line (with its accent) may carry the hyphen of the break.
            if (wrapped->getLineIndexOfChar(i) != wrapped->getLineIndexOfChar(i + 2)) continue;
            EXPECT_NEAR(wrapped->getCharBoundaries(i)->width, line->getCharBoundaries(i)->width, 0.01) << "character " << i;
        }
    }
}
