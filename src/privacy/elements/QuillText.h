#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/TextField.h"
#include "privacy/elements/QuillEf.h"

namespace privacy {

class QuillButton;

// A text with at most one inline link (script prefix "txt"). The link's options are written in its
// opening tag: color=0xRRGGBB, underline=1, textSize=N, onPress=[commands].
class QuillText : public QuillEf {
public:
    struct Format {
        std::string font = "_sans";
        bool bold = true;
        std::optional<int> size;
        std::optional<std::uint32_t> color;
        std::optional<platform::TextAlign> align;
    };

    void setUpElement() override;
    std::shared_ptr<platform::TextField> tf;
    std::shared_ptr<QuillButton> btn;
    std::string _txt;
    Format _txtFormat;

    // Throws ScriptError when a link with press commands ends the text (no place for its area).
    void setText(const std::string& text);
    void setTextSize(int size);
    void setFormatColor(std::uint32_t color);
    void setAlign(const std::string& align);
    void setTextColor(std::uint32_t rgb);
    std::uint32_t textColor() const { return textColor_; }

    void dispose() override;
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillText"; }

private:
    void applyFormat();
    platform::TextFormat platformFormat() const;
    // Makes a button the invisible press area over one box of the text area.
    void placeLinkArea(QuillButton& area, const platform::Rectangle& box, const std::string& commands);
    // The press areas over the second and further lines of a link that wraps.
    std::vector<std::shared_ptr<QuillButton>> wrapBtns_;
    std::uint32_t textColor_ = 0;
};

}  // namespace privacy
