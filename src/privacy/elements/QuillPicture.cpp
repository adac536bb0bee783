/*
 * Shows a picture chosen by name, either as a shared bitmap inside a child Bitmap or as a vector
 * clip held as "mc". Width and height act on that inner object and are remembered, so a picture
 * chosen later takes the same size. Scale acts on the element itself and is independent of them.
 */
#include "privacy/elements/QuillPicture.h"

#include <cmath>

#include "privacy/ScriptDisplay.h"
#include "privacy/elements/GM.h"
#include "privacy/elements/QuillPicBase.h"

namespace privacy {

namespace {
// Rejects NaN and infinity. Callers then leave the old size in place but still report the property
// as handled.
bool finite(const Value& v, double& out) {
    out = v.toNumber();
    return std::isfinite(out);
}
}  // namespace

void QuillPicture::setUpElement() {
    bmp = std::make_shared<platform::Bitmap>(nullptr, true);
    bmp->name = "bmp";
    addChild(bmp);
}

void QuillPicture::setDefPic(const std::string& name) {
    // Back to natural scale first, or stretching left from the previous picture would carry over
    // when no size is remembered.
    bmp->setScaleX(1);
    bmp->setScaleY(1);
    bmp->setBitmapData(QuillPicBase::INS().getPic(name));
    if (_w != 0) bmp->setWidth(_w);
    if (_h != 0) bmp->setHeight(_h);
}

void QuillPicture::setColor(const std::string& text) { GM::setColorHex(*this, GM::parseColor(text)); }

void QuillPicture::setPictureWidth(double w) {
    // A width of 0 applies to the present picture, but counts as not remembered, so the next
    // setDefPic gives the natural width.
    _w = w;
    bmp->setWidth(w);
}

void QuillPicture::setPictureHeight(double h) {
    _h = h;
    bmp->setHeight(h);
}

void QuillPicture::dispose() {
    // Lets go of the bitmap data without destroying it, as other pictures may share it.
    if (bmp) bmp->setBitmapData(nullptr);
    QuillEf::dispose();
}

bool QuillPicture::getProperty(const std::string& name, Value& out) {
    if (name == "width") out = Value(bmp->width());
    else if (name == "height") out = Value(bmp->height());
    else if (name == "bmp") out = Value(scriptRef(bmp));
    else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillPicture::setProperty(const std::string& name, const Value& value) {
    double d;
    if (name == "defPic") setDefPic(value.toText());
    else if (name == "color") setColor(value.toText());
    else if (name == "width") { if (finite(value, d)) setPictureWidth(d); }
    else if (name == "height") { if (finite(value, d)) setPictureHeight(d); }
    else if (name == "scale") {
        // Multiplies with the inner size: width 200 and scale 0.5 show 100, while reading width
        // still gives 200.
        if (finite(value, d)) {
            setScaleX(d);
            setScaleY(d);
        }
    } else return QuillEf::setProperty(name, value);
    return true;
}

void QuillVector::setDefPic(const std::string& name) {
    // An unknown name yields null, which removes the present clip; the remembered size stays for
    // the next one.
    setClip(QuillPicBase::INS().getVec(name));
    if (!mc) return;
    if (_w != 0) mc->setWidth(_w);
    if (_h != 0) mc->setHeight(_h);
}

bool QuillVector::getProperty(const std::string& name, Value& out) {
    if (name == "width" || name == "height") {
        if (!mc) return false;  // a vector element without clip has no size to read
        out = Value(name == "width" ? mc->width() : mc->height());
    } else {
        return QuillEf::getProperty(name, out);
    }
    return true;
}

bool QuillVector::setProperty(const std::string& name, const Value& value) {
    double d;
    if (name == "defPic") setDefPic(value.toText());
    else if (name == "color") GM::setColorHex(*this, GM::parseColor(value.toText()));
    else if (name == "width") {
        if (finite(value, d)) {
            // Stored even without a clip, so a script may set the size before defPic.
            _w = d;
            if (mc) mc->setWidth(d);
        }
    } else if (name == "height") {
        if (finite(value, d)) {
            _h = d;
            if (mc) mc->setHeight(d);
        }
    } else if (name == "scale") {
        if (finite(value, d)) {
            setScaleX(d);
            setScaleY(d);
        }
    } else return QuillEf::setProperty(name, value);
    return true;
}

}  // namespace privacy
