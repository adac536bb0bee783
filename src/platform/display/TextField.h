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
};

// A text area laid out with Pango. Not selectable; plain text or simple HTML.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;
    bool isInteractive() const override { return true; }

    const std::string& text() const { return text_; }
    void setText(const std::string& t);

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Applies a format to characters [begin, end) (character indices; -1 end: to the end).
    void setTextFormat(const TextFormat& f, int begin = 0, int end = -1);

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

    Rectangle contentBounds() const override { return {0, 0, boxW_, boxH_}; }
    bool hitContent(double lx, double ly) const override { return contentBounds().contains(lx, ly); }
    void drawContent(cairo_t* cr) const override;

protected:
    struct Run {
        int begin, end;  // character indices
        TextFormat format;
    };
    PangoLayout* layout() const;
    void invalidate();
    std::string text_;
    TextFormat defaultFormat_;
    std::vector<Run> runs_;
    double boxW_ = 100, boxH_ = 100;
    mutable PangoLayout* layout_ = nullptr;
};

// Gutter between the field's box and its text, as on the runtime the game was designed for.
inline constexpr double kTextGutter = 2;

}  // namespace platform
