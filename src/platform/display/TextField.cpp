#include "platform/display/TextField.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/display/MouseEvent.h"
#include "platform/media/SimpleHtml.h"

namespace platform {

namespace {
// Byte offset of the character `chars` characters after byte `from` in UTF-8 text.
int byteOffset(const std::string& s, int chars, std::size_t from = 0) {
    // `from` must be the start of a character. For a text whose first character takes two bytes,
    // one character from 0 gives 2. Asking for more characters than remain gives the text's size.
    const char* p = s.c_str() + from;
    const char* end = s.c_str() + s.size();
    while (chars > 0 && p < end) {
        p = g_utf8_find_next_char(p, end);
        if (!p) p = end;
        --chars;
    }
    return static_cast<int>(p - s.c_str());
}

// Whether the first character with a strong direction reads right to left.
bool startsRightToLeft(const std::string& text) {
    // Digits, spaces and punctuation have no strong direction and are passed over, so "12"
    // followed by a Hebrew word counts as right to left. Text without any strong character counts
    // as left to right.
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        switch (u_charDirection(UChar32(g_utf8_get_char(p)))) {
            case U_LEFT_TO_RIGHT: return false;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC: return true;
            default: break;
        }
    }
    return false;
}

std::string family(const std::string& f) { return f == "_sans" || f.empty() ? "Noto Sans" : f; }

// Calls fn(a.member, b.member) for every member of the two formats.
template <class Fn>
void eachMember(TextFormat& a, const TextFormat& b, Fn fn) {
    // A member added to TextFormat must be added here too, or overlay and intersect will skip it.
    fn(a.font, b.font);
    fn(a.size, b.size);
    fn(a.color, b.color);
    fn(a.bold, b.bold);
    fn(a.italic, b.italic);
    fn(a.underline, b.underline);
    fn(a.align, b.align);
    fn(a.url, b.url);
}

void overlay(TextFormat& dst, const TextFormat& src) {
    // Unset members of src leave dst alone, which is what lets partial formats be stacked.
    eachMember(dst, src, [](auto& d, const auto& s) {
        if (s) d = s;
    });
}

// Keeps only the members on which `acc` and `f` agree.
void intersect(TextFormat& acc, const TextFormat& f) {
    eachMember(acc, f, [](auto& a, const auto& b) {
        // A member once reset stays unset, whatever later formats hold.
        if (a != b) a.reset();
    });
}

PangoFontMap* fontMap() {
    static PangoFontMap* map = pango_cairo_font_map_new();
    return map;
}

// Pango wraps a run without a break opportunity in time that grows with the square of its length:
// every line it breaks off such a run shapes the rest of the run again (a word of 64 KB takes
// seconds). An item ends every kUnbrokenPiece characters within such runs, so a line reshapes one
// piece or two at most. The pieces end on character boundaries and shaping keeps its context across
// items, so the letters look the same; the attribute that cuts them (font fallback on, the default)
// changes nothing else. Such a run is broken without hyphens: Pango does not count a hyphen in the
// width of a line that ends where an item does, and it would stand past the field's edge.
constexpr int kUnbrokenPiece = 32;

void cutUnbrokenRuns(const std::string& text, PangoAttrList* attrs) {
    const int chars = static_cast<int>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
    if (chars <= kUnbrokenPiece) return;
    std::vector<PangoLogAttr> breaks(chars + 1);
    pango_get_log_attrs(text.c_str(), static_cast<int>(text.size()), -1, pango_language_get_default(), breaks.data(),
                        chars + 1);
    auto insert = [attrs](PangoAttribute* a, guint begin, guint end) {
        a->start_index = begin;
        a->end_index = end;
        pango_attr_list_insert(attrs, a);
    };
    const char* p = text.c_str();
    guint runStart = 0, pieceStart = 0;
    int sinceCut = 0;
    bool cut = false, mark = false;
    for (int i = 0;; ++i, ++sinceCut, p = g_utf8_next_char(p)) {
        const auto here = static_cast<guint>(p - text.c_str());
        if (i == chars || breaks[i].is_line_break) {
            if (cut) insert(pango_attr_insert_hyphens_new(FALSE), runStart, here);
            if (i == chars) break;
            runStart = pieceStart = here;
            sinceCut = 0;
            cut = mark = false;
        } else if (sinceCut >= kUnbrokenPiece && breaks[i].is_cursor_position) {
            // Every other piece carries the attribute: an item ends wherever one starts or ends.
            if (mark) insert(pango_attr_fallback_new(TRUE), pieceStart, here);
            mark = !mark;
            pieceStart = here;
            sinceCut = 0;
            cut = true;
        }
    }
}
}  // namespace

void TextField::prepareFonts() { (void)fontMap(); }

TextField::TextField() {
    // Makes the field a target of its own in Stage::find, so that it receives the clicks clickLink
    // waits for.
    mouseEnabled = true;
    addEventListener(MouseEvent::CLICK, [this](Event& e) { clickLink(e); });
}

TextField::~TextField() {
    if (layout_) g_object_unref(layout_);
}

void TextField::invalidate() const {
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
    paintBounds_.reset();
    revision_ = nextRevision();
}

void TextField::followFlags() const {
    // multiline and wordWrap are plain members that can change without a call, so the values the
    // layout was built for are compared with the present ones before each use.
    if (layoutMultiline_ == multiline && layoutWordWrap_ == wordWrap) return;
    invalidate();
    layoutMultiline_ = multiline;
    layoutWordWrap_ = wordWrap;
}

std::uint64_t TextField::contentRevision() const {
    followFlags();
    return revision_;
}

void TextField::setText(const std::string& t) {
    // Invalid UTF-8 never reaches the layout.
    gchar* valid = g_utf8_make_valid(t.c_str(), static_cast<gssize>(t.size()));
    text_ = valid;
    g_free(valid);
    // The runs hold positions in the old text, so they go with it; the default format stays.
    runs_.clear();
    invalidate();
}

void TextField::setHtmlText(const std::string& html) {
    StyledText styled = readSimpleHtml(html, defaultFormat_.size.value_or(12));
    // Must come before the runs are added, since setText empties runs_.
    setText(styled.text);
    for (auto& r : styled.runs) runs_.push_back({r.begin, r.end, std::move(r.format)});
    invalidate();
}

std::string TextField::htmlText() const {
    std::vector<Run> segs = segments();
    // Moves forward only, so writing the whole text passes over the segments once instead of
    // searching the runs for each character.
    std::size_t at = 0;
    return writeSimpleHtml(text_, [&](int index) {
        while (at + 1 < segs.size() && segs[at].end <= index) ++at;  // asked in increasing order
        return segs.empty() ? defaultFormat_ : segs[at].format;
    }, defaultFormat_);
}

void TextField::setLinkFormat(const TextFormat& f) {
    linkFormat_ = f;
    // formatAt lays this format over text that already has a link, so an address in it would
    // replace the link's own.
    linkFormat_.url.reset();
    invalidate();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    // Merges rather than replaces: members unset in f keep their earlier default.
    overlay(defaultFormat_, f);
    invalidate();
}

TextFormat TextField::formatAt(int index) const {
    // Runs apply in the order they were added, so the later one wins. With red on [0, 5) and then
    // blue on [3, 8), character 1 is red and character 4 blue. The link format comes last and
    // overrides both.
    TextFormat f = defaultFormat_;
    for (const Run& r : runs_)
        if (index >= r.begin && index < r.end) overlay(f, r.format);
    if (f.url) overlay(f, linkFormat_);
    return f;
}

std::vector<TextField::Run> TextField::segments() const {
    int len = length();
    // No run starts or ends between two neighbouring cuts, so the format of a segment's first
    // character holds for all of it. Length 10 with runs [2, 5) and [4, 8) gives cuts 0, 2, 4, 5,
    // 8, 10 and so five segments. Empty text has a single cut and no segments.
    std::set<int> cuts{0, len};
    for (const Run& r : runs_) {
        cuts.insert(std::clamp(r.begin, 0, len));
        cuts.insert(std::clamp(r.end, 0, len));
    }
    std::vector<Run> out;
    for (auto it = cuts.begin(); std::next(it) != cuts.end(); ++it) out.push_back({*it, *std::next(it), formatAt(*it)});
    return out;
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    int len = length();
    if (begin < 0) begin = 0;
    if (end < 0 || end > len) end = len;
    if (len == 0) return defaultFormat_;
    // An empty range gives the format of the one character at begin, or of the last character if
    // begin lies past the end.
    if (begin >= end) return formatAt(std::min(begin, len - 1));
    std::optional<TextFormat> acc;
    for (const Run& seg : segments()) {
        if (seg.end <= begin || seg.begin >= end) continue;
        // The first overlapping segment sets the result, and each further one strikes out the
        // members it disagrees on. A range half bold and half plain thus comes back with bold
        // unset.
        if (!acc) acc = seg.format;
        else intersect(*acc, seg.format);
    }
    return acc.value_or(defaultFormat_);
}

void TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    int len = length();
    if (end < 0 || end > len) end = len;
    begin = std::clamp(begin, 0, len);
    if (begin >= end) return;
    // Added on top of the earlier runs, so it overrides them only in the members f sets.
    runs_.push_back({begin, end, f});
    invalidate();
}

void TextField::setFieldSize(double w, double h) {
    boxW_ = std::max(0.0, w);
    boxH_ = std::max(0.0, h);
    // Wrap width depends on the box, so the lines may break elsewhere.
    invalidate();
}

int TextField::length() const { return static_cast<int>(g_utf8_strlen(text_.c_str(), -1)); }

PangoLayout* TextField::layout() const {
    followFlags();
    if (layout_) return layout_;
    // The text's own direction orders it (Arabic and Hebrew read right to left, digits and Latin
    // words inside them keep theirs), while the format's alignment stays where it says: Pango
    // swaps left and right only for directions it detects per paragraph, so detection is off and
    // the base direction comes from the first strong character.
    auto makeContext = [](PangoDirection dir) {
        PangoContext* c = pango_font_map_create_context(fontMap());
        pango_context_set_base_dir(c, dir);
        // Unhinted metrics: the same layout at every display scale.
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(c, fo);
        cairo_font_options_destroy(fo);
        return c;
    };
    static PangoContext* ltr = makeContext(PANGO_DIRECTION_LTR);
    static PangoContext* rtl = makeContext(PANGO_DIRECTION_RTL);
    layout_ = pango_layout_new(startsRightToLeft(text_) ? rtl : ltr);
    pango_layout_set_auto_dir(layout_, FALSE);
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
    // The font description holds the default family, size, weight and style; each stretch of
    // equal format adds what differs from it, so overlapping runs need no ordering rule.
    PangoAttrList* attrs = pango_attr_list_new();
    auto colorAttr = [](std::uint32_t c) {
        return pango_attr_foreground_new(((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257);
    };
    const std::uint32_t baseColor = defaultFormat_.color.value_or(0);
    const bool baseUnderline = defaultFormat_.underline.value_or(false);
    pango_attr_list_insert(attrs, colorAttr(baseColor));
    if (baseUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    const std::string baseFamily = family(defaultFormat_.font.value_or("_sans"));
    guint e = 0;
    for (const Run& seg : segments()) {
        const TextFormat& f = seg.format;
        guint b = e;
        e = byteOffset(text_, seg.end - seg.begin, b);
        auto add = [&](PangoAttribute* a) {
            a->start_index = b;
            a->end_index = e;
            pango_attr_list_insert(attrs, a);
        };
        if (f.color.value_or(0) != baseColor) add(colorAttr(f.color.value_or(0)));
        if (f.size.value_or(12) != defaultFormat_.size.value_or(12))
            add(pango_attr_size_new_absolute(int(f.size.value_or(12) * PANGO_SCALE)));
        if (f.bold.value_or(false) != defaultFormat_.bold.value_or(false))
            add(pango_attr_weight_new(f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
        if (f.italic.value_or(false) != defaultFormat_.italic.value_or(false))
            add(pango_attr_style_new(f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
        if (f.underline.value_or(false) != baseUnderline)
            add(pango_attr_underline_new(f.underline.value_or(false) ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
        if (std::string fam = family(f.font.value_or("_sans")); fam != baseFamily) add(pango_attr_family_new(fam.c_str()));
    }
    if (wordWrap) cutUnbrokenRuns(shown, attrs);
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

int TextField::missingGlyphCount() const { return pango_layout_get_unknown_glyphs_count(layout()); }

double TextField::originX() const {
    double x = kTextGutter;
    if (!wordWrap) {
        // Without wrapping Pango aligns within the text's own width: place the line in the box.
        double tw = textWidth();
        // In a box 100 wide, centred text 40 wide starts at 30. Text 140 wide starts at -20, and
        // drawContent clips it equally on both sides.
        switch (defaultFormat_.align.value_or(TextAlign::Left)) {
            case TextAlign::Center: x = (boxW_ - tw) / 2; break;
            case TextAlign::Right: x = boxW_ - kTextGutter - tw; break;
            default: break;
        }
    }
    return x;
}

std::optional<Rectangle> TextField::getCharBoundaries(int index) const {
    if (index < 0 || index >= length()) return std::nullopt;
    PangoLayout* l = layout();
    int b = byteOffset(text_, index);
    char c = text_[b];
    // A line break has no box of its own in a multiline field. In a single-line field it is laid
    // out as a space and has one.
    if (multiline && (c == '\n' || c == '\r')) return std::nullopt;
    PangoRectangle pos;
    pango_layout_index_to_pos(l, b, &pos);
    // Right-to-left characters come with a negative width from their leading edge.
    double x = pos.x, w = pos.width;
    // A position of 50 with width -8 becomes 42 with width 8.
    if (w < 0) {
        x += w;
        w = -w;
    }
    return Rectangle{originX() + x / PANGO_SCALE, kTextGutter + pos.y / double(PANGO_SCALE), w / PANGO_SCALE,
                     pos.height / double(PANGO_SCALE)};
}

std::vector<Rectangle> TextField::getRangeBoxes(int begin, int end) const {
    std::vector<Rectangle> boxes;
    int lastLine = -1;
    for (int i = std::max(0, begin), n = std::min(end, length()); i < n; ++i) {
        auto box = getCharBoundaries(i);
        if (!box) continue;
        int line = getLineIndexOfChar(i);
        // Boxes grow while characters stay on the same line, and a new line starts a new box. Line
        // breaks were skipped above, so they neither start nor widen one.
        if (line != lastLine) boxes.push_back(*box);
        else boxes.back() = boxes.back().united(*box);
        lastLine = line;
    }
    return boxes;
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    int index = 0, trailing = 0;
    double lx = x - originX(), ly = y - kTextGutter;
    if (!pango_layout_xy_to_index(layout(), int(lx * PANGO_SCALE), int(ly * PANGO_SCALE), &index, &trailing)) return -1;
    // Pango gives a byte index, and counting the characters in that many bytes turns it into a
    // character index. `trailing` is not used: the answer is the character under the point, not
    // the nearest gap between two.
    int chars = static_cast<int>(g_utf8_strlen(text_.c_str(), index));
    return chars < length() ? chars : -1;
}

std::optional<std::string> TextField::eventLinkAt(double x, double y) const {
    int index = getCharIndexAtPoint(x, y);
    if (index < 0) return std::nullopt;
    std::optional<std::string> url = formatAt(index).url;
    static constexpr std::string_view kEvent = "event:";
    // "event:buy" gives "buy"; an address without that exact prefix gives nothing.
    if (!url || url->compare(0, kEvent.size(), kEvent) != 0) return std::nullopt;
    return url->substr(kEvent.size());
}

void TextField::clickLink(Event& e) {
    auto* m = dynamic_cast<MouseEvent*>(&e);
    if (!m) return;
    // The listener sits on this field, so the local position is in the field's own coordinates, as
    // eventLinkAt expects.
    std::optional<std::string> address = eventLinkAt(m->localX(), m->localY());
    if (!address) return;
    TextEvent link(TextEvent::LINK, *address);
    dispatchEvent(link);
}

int TextField::getLineIndexOfChar(int index) const {
    if (index < 0 || index >= length()) return -1;
    int line = 0, xPos = 0;
    pango_layout_index_to_line_x(layout(), byteOffset(text_, index), FALSE, &line, &xPos);
    return line;
}

std::optional<TextField::LineMetrics> TextField::getLineMetrics(int line) const {
    PangoLayout* l = layout();
    if (line < 0 || line >= pango_layout_get_line_count(l)) return std::nullopt;
    PangoLayoutIter* it = pango_layout_get_iter(l);
    for (int i = 0; i < line; ++i) pango_layout_iter_next_line(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    int baseline = pango_layout_iter_get_baseline(it);
    pango_layout_iter_free(it);
    // Both values are measured from the top of the layout. A line starting at 20 with its baseline
    // at 32 and a height of 16 has ascent 12 and descent 4.
    double ascent = (baseline - logical.y) / double(PANGO_SCALE);
    double height = logical.height / double(PANGO_SCALE);
    double spacing = pango_layout_get_spacing(l) / double(PANGO_SCALE);
    return LineMetrics{originX() + logical.x / double(PANGO_SCALE), logical.width / double(PANGO_SCALE), height,
                       ascent, height - ascent, spacing};
}

Rectangle TextField::paintBounds() const {
    PangoLayout* l = layout();  // follows the flags first, which may drop the kept bounds
    if (paintBounds_) return *paintBounds_;
    double top = 0, bottom = boxH_;
    PangoLayoutIter* it = pango_layout_get_iter(l);
    do {
        if (kTextGutter + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE) > boxH_) break;
        PangoRectangle ink;
        pango_layout_iter_get_line_extents(it, &ink, nullptr);
        if (ink.height <= 0) continue;
        // A unit more, for the antialiased rows of a clip edge that falls inside a pixel.
        double inkTop = kTextGutter + ink.y / double(PANGO_SCALE);
        double inkBottom = kTextGutter + (ink.y + ink.height) / double(PANGO_SCALE);
        if (inkTop < top) top = inkTop - 1;
        if (inkBottom > bottom) bottom = inkBottom + 1;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    paintBounds_ = Rectangle{0, top, boxW_, bottom - top};
    return *paintBounds_;
}

void TextField::drawContent(cairo_t* cr) const {
    PangoLayout* l = layout();
    Rectangle clip = paintBounds();
    cairo_save(cr);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    double x = originX();
    cairo_move_to(cr, x, kTextGutter);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
}

}  // namespace platform
