/*
 * Lays a text over a background picture, both as children, and forwards script properties to the
 * part that holds them; names unknown here go on to QuillEf. The parts are used unchecked, so
 * setUpElement has to run before anything else. Label positions derive from the current picture's
 * size and are not recomputed when the picture changes.
 */
#include "privacy/elements/QuillButton.h"

#include "privacy/ScriptDisplay.h"
#include "privacy/elements/GM.h"

namespace privacy {

void QuillButton::setUpElement() {
    buttonMode = true;
    bg = makeElement<QuillPicture>();
    bg->name = "bg";
    addChild(bg);
    txt = makeElement<QuillText>();
    txt->name = "txt";
    addChild(txt);
    bg->setDefPic("BmpBtnHoney");
    txt->setTextSize(DFL_SIZE);
    txt->setFormatColor(0);
    txt->setAlign("center");
    txt->setText("Accept");
    // Comes after setDefPic because it reads the picture's size; the area is 36 + 10 = 46 high.
    setLabelArea(0.9 * bg->bmp->width(), DFL_SIZE + adt);
}

void QuillButton::setLabelArea(double w, double h) {
    txt->tf->setFieldSize(w, h);
    txt->setX((bg->bmp->width() - w) / 2);
    txt->setY((bg->bmp->height() - h) / 2);
}

void QuillButton::setTextSize(int size) {
    txt->setTextSize(size);
    double h = size + adt;
    txt->tf->setFieldSize(txt->tf->fieldWidth(), h);
    // The offsets put the label 2 above exact centre, since 3 - 10 / 2 = -2.
    txt->setY(3 + (bg->bmp->height() - h - 10) / 2);
}

void QuillButton::dispose() {
    txt->dispose();
    bg->dispose();
    QuillEf::dispose();
}

bool QuillButton::getProperty(const std::string& name, Value& out) {
    if (name == "bg") out = Value(ObjectRef(bg));
    else if (name == "txt") out = Value(ObjectRef(txt));
    else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillButton::setProperty(const std::string& name, const Value& value) {
    if (name == "text") txt->setText(value.toText());
    else if (name == "textSize") setTextSize(value.toInt());
    else if (name == "textColor") txt->setProperty("color", value);
    else if (name == "color") bg->setColor(value.toText());
    else return QuillEf::setProperty(name, value);
    return true;
}

}  // namespace privacy
