#include "platform/display/TextField.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace platform {

namespace {
// Byte offset of a character index in UTF-8 text.
int byteOffset(const std::string& s, int chars) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    while (chars > 0 && p < end) {
        p = g_utf8_find_next_char(p, end);
        if (!p) p = end;
        --chars;
    }
    return static_cast<int>(p - s.c_str());
}

std::string family(const std::string& f) { return f == "_sans" || f.empty() ? "Noto Sans" : f; }

PangoFontMap* fontMap() {
    static PangoFontMap* map = pango_cairo_font_map_new();
    return map;
}
}  // namespace

TextField::TextField() { mouseEnabled = true; }

TextField::~TextField() {
    if (layout_) g_object_unref(layout_);
}

void TextField::invalidate() {
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
}

void TextField::setText(const std::string& t) {
    // Invalid UTF-8 never reaches the layout.
    gchar* valid = g_utf8_make_valid(t.c_str(), static_cast<gssize>(t.size()));
    text_ = valid;
    g_free(valid);
    runs_.clear();
    invalidate();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    auto merge = [](auto& dst, const auto& src) {
        if (src) dst = src;
    };
    merge(defaultFormat_.font, f.font);
    merge(defaultFormat_.size, f.size);
    merge(defaultFormat_.color, f.color);
    merge(defaultFormat_.bold, f.bold);
    merge(defaultFormat_.italic, f.italic);
    merge(defaultFormat_.underline, f.underline);
    merge(defaultFormat_.align, f.align);
    merge(defaultFormat_.url, f.url);
    invalidate();
}

void TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    int len = length();
    if (end < 0 || end > len) end = len;
    begin = std::clamp(begin, 0, len);
    if (begin >= end) return;
    runs_.push_back({begin, end, f});
    invalidate();
}

void TextField::setFieldSize(double w, double h) {
    boxW_ = std::max(0.0, w);
    boxH_ = std::max(0.0, h);
    invalidate();
}

int TextField::length() const { return static_cast<int>(g_utf8_strlen(text_.c_str(), -1)); }

PangoLayout* TextField::layout() const {
    if (layout_) return layout_;
    static PangoContext* ctx = [] {
        PangoContext* c = pango_font_map_create_context(fontMap());
        // Unhinted metrics: the same layout at every display scale.
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(c, fo);
        cairo_font_options_destroy(fo);
        return c;
    }();
    layout_ = pango_layout_new(ctx);
    std::string shown = text_;
    if (!multiline) std::replace(shown.begin(), shown.end(), '\n', ' ');
    std::replace(shown.begin(), shown.end(), '\r', multiline ? '\n' : ' ');
    pango_layout_set_text(layout_, shown.c_str(), -1);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, family(defaultFormat_.font.value_or("_sans")).c_str());
    pango_font_description_set_absolute_size(fd, defaultFormat_.size.value_or(12) * PANGO_SCALE);
    pango_font_description_set_weight(fd, defaultFormat_.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, defaultFormat_.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout_, fd);
    pango_font_description_free(fd);
    PangoAttrList* attrs = pango_attr_list_new();
    std::uint32_t c = defaultFormat_.color.value_or(0);
    pango_attr_list_insert(attrs, pango_attr_foreground_new(((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257));
    if (defaultFormat_.underline.value_or(false)) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    for (const Run& r : runs_) {
        guint b = byteOffset(text_, r.begin), e = byteOffset(text_, r.end);
        auto add = [&](PangoAttribute* a) {
            a->start_index = b;
            a->end_index = e;
            pango_attr_list_insert(attrs, a);
        };
        if (r.format.color) {
            std::uint32_t rc = *r.format.color;
            add(pango_attr_foreground_new(((rc >> 16) & 0xFF) * 257, ((rc >> 8) & 0xFF) * 257, (rc & 0xFF) * 257));
        }
        if (r.format.size) add(pango_attr_size_new_absolute(int(*r.format.size * PANGO_SCALE)));
        if (r.format.bold) add(pango_attr_weight_new(*r.format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
        if (r.format.italic) add(pango_attr_style_new(*r.format.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
        if (r.format.underline) add(pango_attr_underline_new(*r.format.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
        if (r.format.font) add(pango_attr_family_new(family(*r.format.font).c_str()));
    }
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
    if (wordWrap) {
        pango_layout_set_width(layout_, int(std::max(0.0, boxW_ - 2 * kTextGutter) * PANGO_SCALE));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    switch (defaultFormat_.align.value_or(TextAlign::Left)) {
        case TextAlign::Center: pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER); break;
        case TextAlign::Right: pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT); break;
        case TextAlign::Justify: pango_layout_set_justify(layout_, TRUE); break;
        default: break;
    }
    return layout_;
}

double TextField::textWidth() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
}

double TextField::textHeight() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
}

int TextField::numLines() const { return pango_layout_get_line_count(layout()); }

void TextField::drawContent(cairo_t* cr) const {
    PangoLayout* l = layout();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxW_, boxH_);
    cairo_clip(cr);
    double x = kTextGutter;
    if (!wordWrap) {
        // Without wrapping Pango aligns within the text's own width: place the line in the box.
        double tw = textWidth();
        switch (defaultFormat_.align.value_or(TextAlign::Left)) {
            case TextAlign::Center: x = (boxW_ - tw) / 2; break;
            case TextAlign::Right: x = boxW_ - kTextGutter - tw; break;
            default: break;
        }
    }
    cairo_move_to(cr, x, kTextGutter);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
}

}  // namespace platform
