#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"

namespace game {

// The palette in the room's side panel: hovering previews the colour under the pointer on the
// current item of the room on screen, a click gives the item that colour, leaving returns the item to its given colour.
// The palette is read from a snapshot of its artwork taken once at creation.
class ColorBar : public platform::MovieClip {
public:
    void constructed() override;
    // The side panel's colour indicator, which shows the picked colour too.
    void setIndicator(const std::shared_ptr<platform::DisplayObject>& indicator) { cMc_ = indicator; }

    void setMcColor(std::uint32_t color);
    void setTempMcColor(std::uint32_t color);
    void resetMcColor();
    void resetColor();
    // The palette colour (0xRRGGBB) at a stage point; 0 where the palette is transparent or absent.
    std::uint32_t colorAt(double stageX, double stageY) const;

private:
    void colorize(std::uint32_t color, double amount, double seconds, bool item, bool indicator);
    std::shared_ptr<platform::Bitmap> snapshot_;
    std::weak_ptr<platform::DisplayObject> cMc_;
};

}  // namespace game
