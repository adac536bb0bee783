#pragma once
#include <cstdint>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace privacy {

// The notice bar at the bottom of the screen (library clip McPrivacyBottomBar: bg, txt, btnOk with
// its label btnOk.txt.txt, and link, an invisible press area over the link words): a message ending
// in a "Learn More" link that opens the privacy screen, and an OK button that stores the agreement.
class PrivacyBottomBar : public platform::MovieClip {
public:
    static constexpr std::uint32_t LINK_COLOR = 16750357;  // 0xFF9715
    static constexpr int WIDTH_MARGIN = 0;

    void constructed() override;
    // Shows the bar as the top child of d's stage; empty texts keep the defaults.
    void show(platform::DisplayObject& d, double height = 150, const std::string& message = "",
              const std::string& learnMore = "", const std::string& learnMoreLink = "",
              const std::string& okLabel = "Okay");
    double height() const { return _height; }
    // Lays the bar out at height h.
    void setHeight(double h);
    // Fits text into the area in at most maxLines lines, starting at `size` (-1: the area's own size),
    // centred on half the area's height. The size it ended at.
    static int writeInArea(platform::TextField& area, const std::string& text, int maxLines = 1, int size = -1);

    std::string _message = "Privacy Policy and Terms of Service. Click on Learn More to know your options.";
    std::string _learnMore = "Learn More";
    std::string _learnMoreLink;

private:
    void openPolicy();
    double _height = 200;
};

}  // namespace privacy
