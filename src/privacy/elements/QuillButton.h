#pragma once
#include "privacy/elements/QuillPicture.h"
#include "privacy/elements/QuillText.h"

namespace privacy {

// A button: background picture and label (script prefix "btn"). Its parts are elements too, so
// paths such as bg.defPic or txt.align reach them.
class QuillButton : public QuillEf {
public:
    static constexpr int DFL_SIZE = 36;
    int adt = 10;

    void setUpElement() override;
    std::shared_ptr<QuillPicture> bg;
    std::shared_ptr<QuillText> txt;

    void setTextSize(int size);
    // Label area of the given size, centred on the background.
    void setLabelArea(double w, double h);

    void dispose() override;
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillButton"; }
};

}  // namespace privacy
