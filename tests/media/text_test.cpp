#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/display/TextField.h"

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
