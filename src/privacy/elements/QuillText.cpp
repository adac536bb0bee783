/*
 * Shows formatted text and turns the first <a ...>...</a> in it into a styled, pressable range.
 * The kept format is the base: setters change it and apply it to the whole field, and setText lays
 * the link's own style over it. Press commands are carried by transparent buttons placed over the
 * link's laid-out lines, so the text and its format must be in the field before the boxes are
 * measured.
 */
#include "privacy/elements/QuillText.h"

#include <cmath>

#include "privacy/ScriptDisplay.h"
#include "privacy/ScriptInterpreter.h"
#include "privacy/elements/GM.h"
#include "privacy/elements/QuillButton.h"

namespace privacy {

namespace {

// Character index of a byte offset of UTF-8 text (the text field counts characters).
int charIndex(const std::string& s, std::size_t byteOffset) {
    // Continuation bytes (10xxxxxx) are not counted: in a text starting with a two-byte letter,
    // byte offset 2 is character 1.
    int n = 0;
    for (std::size_t i = 0; i < byteOffset && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

std::uint32_t toColor(const Value& v) {
    double n = v.toNumber();
    // NaN and infinity become black; other values keep their low 24 bits.
    return std::isfinite(n) ? static_cast<std::uint32_t>(numberToInt(n)) & 0xFFFFFF : 0;
}

}  // namespace

void QuillText::setUpElement() {
    tf = std::make_shared<platform::TextField>();
    tf->name = "tf";
    tf->selectable = false;
    tf->multiline = true;
    tf->wordWrap = true;
    tf->mouseEnabled = false;
    addChild(tf);
    applyFormat();
}

platform::TextFormat QuillText::platformFormat() const {
    platform::TextFormat f;
    f.font = _txtFormat.font;
    f.bold = _txtFormat.bold;
    f.underline = false;
    // An unset size, colour or alignment is not written, so the platform format's own default
    // stands.
    if (_txtFormat.size) f.size = *_txtFormat.size;
    if (_txtFormat.color) f.color = *_txtFormat.color;
    if (_txtFormat.align) f.align = *_txtFormat.align;
    return f;
}

void QuillText::applyFormat() {
    auto f = platformFormat();
    // The default format serves text set later, the second call the text already there; both are
    // needed.
    tf->setDefaultTextFormat(f);
    tf->setTextFormat(f, 0, -1);
}

void QuillText::setTextSize(int size) {
    _txtFormat.size = size;
    applyFormat();
}

void QuillText::setFormatColor(std::uint32_t color) {
    _txtFormat.color = color & 0xFFFFFF;
    applyFormat();
}

void QuillText::setAlign(const std::string& align) {
    if (align == "center") _txtFormat.align = platform::TextAlign::Center;
    else if (align == "right") _txtFormat.align = platform::TextAlign::Right;
    else if (align == "justify") _txtFormat.align = platform::TextAlign::Justify;
    else _txtFormat.align = platform::TextAlign::Left;
    applyFormat();
}

void QuillText::setTextColor(std::uint32_t rgb) {
    textColor_ = rgb & 0xFFFFFF;
    platform::TextFormat f;
    f.color = textColor_;
    // Recolours the present text without touching _txtFormat, so the next applyFormat, for
    // instance after a size change, brings the format colour back.
    tf->setTextFormat(f, 0, -1);
}

void QuillText::setText(const std::string& text) {
    _txt = text;
    // For "Read <a>terms</a> now" the shown text is "Read terms now", with the link at bytes 5 to
    // 10.
    auto open = text.find("<a");
    auto tagEnd = open == std::string::npos ? std::string::npos : text.find('>', open);
    auto close = tagEnd == std::string::npos ? std::string::npos : text.find("</a>", tagEnd);
    if (close == std::string::npos) {
        // No link, or a link tag that never closes: the text is shown as it is.
        tf->setText(text);
        applyFormat();
        return;
    }
    std::string before = text.substr(0, open);
    std::string linkText = text.substr(tagEnd + 1, close - tagEnd - 1);
    std::string shown = before + linkText + text.substr(close + 4);

    platform::TextFormat link = platformFormat();
    link.color = _txtFormat.color.value_or(0);
    link.size = _txtFormat.size.value_or(0);
    link.underline = false;
    // Takes eight characters, the length of a form such as 0xFF0000.
    if (auto p = text.find("color="); p != std::string::npos) link.color = toColor(Value(text.substr(p + 6, 8)));
    if (auto p = text.find("underline="); p != std::string::npos) link.underline = text.substr(p + 10, 1) == "1";
    if (auto p = text.find("textSize="); p != std::string::npos) {
        std::size_t b = p + 9, e = b;
        while (e < text.size() && ((text[e] >= '0' && text[e] <= '9') || text[e] == '.')) ++e;
        // Without digits the link keeps the size of the surrounding text.
        if (e > b) link.size = Value(text.substr(b, e - b)).toInt();
    }
    std::optional<std::string> commands;
    if (auto p = text.find("onPress=["); p != std::string::npos) {
        // The commands end at the first closing bracket, so they cannot contain one; without it
        // they run to the end of the text.
        auto end = text.find(']', p + 9);
        commands = text.substr(p + 9, end == std::string::npos ? std::string::npos : end - p - 9);
    }

    std::size_t lb = before.size(), le = before.size() + linkText.size();
    tf->setText(shown);
    // The base format covers the whole field, so it has to come before the link's format or it
    // would wipe it out.
    applyFormat();
    tf->setTextFormat(link, charIndex(shown, lb), charIndex(shown, le));
    if (!commands) return;
    // The text is already shown when this throws. A single space after the closing tag is enough
    // to satisfy it.
    if (le >= shown.size()) throw ScriptError("a link with press commands needs a character after it");

    // One press area per line the link stands on, placed from the laid-out text.
    auto boxes = tf->getRangeBoxes(charIndex(shown, lb), charIndex(shown, le));
    // Guarantees a first box, so front() below is valid.
    if (boxes.empty()) boxes.emplace_back();
    // Made on first need, not in setUpElement: a button contains a QuillText, so creating one
    // there would recurse without end. It is then reused, while the areas for further lines are
    // rebuilt each time.
    if (!btn) {
        btn = makeElement<QuillButton>();
        btn->name = "btn";
    }
    for (auto& b : wrapBtns_) {
        b->dispose();
        removeChild(b.get());
    }
    wrapBtns_.clear();
    placeLinkArea(*btn, boxes.front(), *commands);
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        auto more = wrapBtns_.emplace_back(makeElement<QuillButton>());
        // The second line's area is "btn2", as the first is plain "btn".
        more->name = "btn" + std::to_string(i + 1);
        placeLinkArea(*more, boxes[i], *commands);
    }
}

void QuillText::placeLinkArea(QuillButton& area, const platform::Rectangle& box, const std::string& commands) {
    area.txt->setText("");
    // The dark picture first: the tiny label is then centred on it and the press area is the
    // picture alone, so it covers the whole box.
    area.bg->setDefPic("BmpBgDark");
    area.setLabelArea(2, 2);
    area.setProperty("onPress", Value(commands));
    // A reused area still has the scale from its last placement; it is cleared before the new size
    // is set.
    area.setScaleX(1);
    area.setScaleY(1);
    // Boxes are relative to the text field, so its position is added: a field at 10 and a box at
    // 40 give 50.
    area.setX(tf->x() + box.x);
    area.setY(tf->y() + box.y);
    area.setWidth(box.width);
    area.setHeight(box.height);
    // Zero alpha hides the area but still lets it receive presses, which turning visibility off
    // would not.
    area.setAlpha(0);
    addChild(area.shared_from_this());
}

void QuillText::dispose() {
    // Buttons are disposed first, so their own listeners go before this element's parts do.
    if (btn) btn->dispose();
    for (auto& b : wrapBtns_) b->dispose();
    QuillEf::dispose();
}

bool QuillText::getProperty(const std::string& name, Value& out) {
    if (name == "textSize") out = Value(_txtFormat.size.value_or(0));
    else if (name == "color") out = _txtFormat.color ? Value(double(*_txtFormat.color)) : Value();
    else if (name == "textColor") out = Value(double(textColor_));
    else if (name == "width") out = Value(tf->fieldWidth());
    else if (name == "height") out = Value(tf->fieldHeight());
    else if (name == "text") out = Value(_txt);
    else if (name == "tf") out = Value(scriptRef(tf));
    else if (name == "btn") {
        if (!btn) return false;
        out = Value(ObjectRef(btn));
    } else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillText::setProperty(const std::string& name, const Value& value) {
    double d = value.toNumber();
    if (name == "text") setText(value.toText());
    else if (name == "textSize") setTextSize(value.toInt());
    else if (name == "font") {
        _txtFormat.font = value.toText();
        applyFormat();
    } else if (name == "align") setAlign(value.toText());
    else if (name == "color") setFormatColor(toColor(value));
    else if (name == "textColor") setTextColor(toColor(value));
    else if (name == "width") { if (std::isfinite(d)) tf->setFieldSize(d, tf->fieldHeight()); }
    else if (name == "height") { if (std::isfinite(d)) tf->setFieldSize(tf->fieldWidth(), d); }
    else return QuillEf::setProperty(name, value);
    return true;
}

}  // namespace privacy
