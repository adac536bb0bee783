#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

enum class TextAlign { Left, Center, Right, Justify };

// Character formatting. Unset members inherit from the field's default format.
struct TextFormat {
    std::optional<std::string> font;  // "_sans" is the platform's sans-serif
    std::optional<double> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold, italic, underline;
    std::optional<TextAlign> align;
    std::optional<std::string> url;  // a link; "event:..." raises a link event
    bool operator==(const TextFormat&) const = default;
};

// A text area laid out with Pango. Not selectable; plain text or simple HTML. A click on a link
// whose address starts with "event:" dispatches TextEvent::LINK with the rest of the address;
// other addresses are never opened or loaded.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;
    // Starts setting up the system's fonts (Pango reads fontconfig's setup on a thread of its own
    // once the font map is made): called early, the first text laid out need not wait for it.
    static void prepareFonts();
    bool isInteractive() const override { return true; }

    const std::string& text() const { return text_; }
    void setText(const std::string& t);

    // Simple HTML (see readSimpleHtml): its text and formats replace the field's.
    void setHtmlText(const std::string& html);
    // The text and formats as simple HTML that setHtmlText reads back to the same field.
    std::string htmlText() const;
    // Laid over the characters of every link (bold and a colour, say), now and for later texts.
    void setLinkFormat(const TextFormat& f);

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Applies a format to characters [begin, end) (character indices; -1 end: to the end).
    void setTextFormat(const TextFormat& f, int begin = 0, int end = -1);
    // The format of characters [begin, end): members on which the characters differ are unset.
    // Without a range: the whole text (the default format when the text is empty).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    // The box of one character in the field's coordinates (gutter included); none when the index is
    // outside the text or the character shows nothing (a line break).
    std::optional<Rectangle> getCharBoundaries(int index) const;
    // The boxes of characters [begin, end), one per line they stand on (their union there), from
    // the first line down, in the field's coordinates; characters that show nothing add nothing.
    std::vector<Rectangle> getRangeBoxes(int begin, int end) const;
    // The character under a point in the field's coordinates, -1 when none is there.
    int getCharIndexAtPoint(double x, double y) const;
    // Over the characters of an "event:" link.
    bool handCursorAt(double localX, double localY) const override { return eventLinkAt(localX, localY).has_value(); }
    // The line that shows a character (-1 when outside the text).
    int getLineIndexOfChar(int index) const;
    struct LineMetrics {
        double x, width, height, ascent, descent, leading;
    };
    // Metrics of one line; none when the index is outside [0, numLines()).
    std::optional<LineMetrics> getLineMetrics(int line) const;

    bool multiline = false;
    bool wordWrap = false;
    bool selectable = false;

    // The field's box (its own size, not scaled).
    double fieldWidth() const { return boxW_; }
    double fieldHeight() const { return boxH_; }
    void setFieldSize(double w, double h);

    // Size of the laid-out text in units, and its line count.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    int length() const;
    // Characters that no installed font can show (drawn as empty boxes).
    int missingGlyphCount() const;

    Rectangle contentBounds() const override { return {0, 0, boxW_, boxH_}; }
    // The box, reaching up and down as far as the ink of the lines it shows (those whose baseline
    // lies in it): glyphs that reach past their line (tall scripts, stacked marks) or a line a
    // little taller than the box lose nothing, while lines below the box stay hidden. The text is
    // clipped to this.
    Rectangle paintBounds() const override;
    bool hitContent(double lx, double ly) const override { return contentBounds().contains(lx, ly); }
    void drawContent(cairo_t* cr) const override;
    std::uint64_t contentRevision() const override;

protected:
    struct Run {
        int begin, end;  // character indices
        TextFormat format;
    };
    PangoLayout* layout() const;
    void invalidate() const;
    // The flags are plain members, so their change is seen here: a new layout and revision.
    void followFlags() const;
    // Format of one character: the default format, then every run over it in the order applied,
    // then the link format when the character is part of a link.
    TextFormat formatAt(int index) const;
    // The text cut where any run begins or ends, each piece with its format.
    std::vector<Run> segments() const;
    void clickLink(Event& e);
    // The rest of the "event:" address of the link at a point of the field, if one is there.
    std::optional<std::string> eventLinkAt(double x, double y) const;
    // Left edge of the laid-out text in the box.
    double originX() const;
    std::string text_;
    TextFormat defaultFormat_;
    std::vector<Run> runs_;
    TextFormat linkFormat_;
    double boxW_ = 100, boxH_ = 100;
    mutable PangoLayout* layout_ = nullptr;
    mutable std::optional<Rectangle> paintBounds_;  // of layout_
    // The public flags last followed (see followFlags).
    mutable bool layoutMultiline_ = false, layoutWordWrap_ = false;
    // Changes with every change of what the field shows.
    mutable std::uint64_t revision_ = nextRevision();
};

// Gutter between the field's box and its text.
inline constexpr double kTextGutter = 2;

}  // namespace platform
