#pragma once
#include <memory>
#include <string>

#include "platform/display/MovieClip.h"

namespace promotion {

// The banner placeholder the editor places in layouts: its button `quillfen_btn` marks the banner's
// area, and once on the stage it asks the facade for a banner of that size (horizontal when wider
// than high). Leaving the stage takes the banner away. Placeholders are found by their parent
// clip's name.
class Quillfen : public platform::MovieClip {
public:
    struct Design {
        double b_w, b_h, c_x, c_y, c_w, c_h, t_s;
    };
    static constexpr Design kVertical{300, 780, 18, 28, 264, 742, 242};
    static constexpr Design kHorizontal{780, 300, 20, 20, 742, 264, 242};

    Quillfen();
    void constructed() override;

    // Binds this class to its library symbol "Quillfen".
    static void bind();
    static std::shared_ptr<Quillfen> getInstance(const platform::DisplayObject& clip);
    // The facade's hide, ignoring any failure.
    static void hide();
    // Requests the banner again.
    void show();
    // Visibility with its debug line.
    void setVisible(bool v);

private:
    void request();
    bool _listening = false;
};

}  // namespace promotion
