#pragma once
#include "platform/display/Bitmap.h"
#include "privacy/elements/QuillEf.h"

namespace privacy {

// A named bitmap picture (script prefix "pic").
class QuillPicture : public QuillEf {
public:
    void setUpElement() override;
    std::shared_ptr<platform::Bitmap> bmp;
    double _w = 0, _h = 0;  // remembered size; 0 is "not remembered"

    void setDefPic(const std::string& name);
    void setColor(const std::string& text);
    void setPictureWidth(double w);
    void setPictureHeight(double h);

    void dispose() override;
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillPicture"; }
};

// A named vector picture (script prefix "vec").
class QuillVector : public QuillEf {
public:
    double _w = 0, _h = 0;

    void setDefPic(const std::string& name);
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    std::string kind() const override { return "QuillVector"; }
};

}  // namespace privacy
