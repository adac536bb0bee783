/*
 * Turns HTML into plain text with runs of formats, and writes such text back as HTML. Reading goes
 * through limitNesting, then the Gumbo parser, then a Reader that walks the tree and passes a copy
 * of the current format down each branch. Writing is one pass over the text that asks a callback
 * for the format of each character and groups equal neighbours. Both directions count UTF-8
 * characters rather than bytes, so run positions and the callback's indices mean the same thing.
 */
#include "platform/media/SimpleHtml.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Counts the start tags that limitNesting keeps on its own stack. Elements named in neverNests do
// not use up any of it.
constexpr std::size_t kMaxNesting = 256;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Compares exactly, case included, so names have to be in lower case before they come here.
bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Elements that never stay open around others: void elements and those that close themselves
// when a sibling starts.
bool neverNests(const std::string& name) {
    return oneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                        "track", "wbr", "p", "li", "dt", "dd", "tr", "td", "th", "option", "optgroup", "rb", "rt",
                        "rp", "thead", "tbody", "tfoot", "colgroup", "caption"});
}

// The parser's scope checks walk the stack of open elements, so thousands of unclosed elements
// take quadratic time: start tags nested deeper than kMaxNesting (and their end tags) are taken
// out before parsing. Markup of ordinary depth passes unchanged.
std::string limitNesting(std::string_view html) {
    // `open` holds the names of kept start tags still waiting for their end tag, and `dropped`
    // counts removed start tags whose end tags are still to come. While `dropped` is above zero
    // `open` stays full, because end tags then only lower the count.
    std::string out;
    out.reserve(html.size());
    std::vector<std::string> open;
    std::size_t dropped = 0;
    std::size_t i = 0, n = html.size();
    auto tagEnd = [&](std::size_t from) {  // index after the '>' closing a tag, quotes respected
        char quote = 0;
        for (std::size_t k = from; k < n; ++k) {
            char c = html[k];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return k + 1;
            }
        }
        // Without a '>' outside quotes the tag takes the rest of the input, which ends the main
        // loop.
        return n;
    };
    auto nameAt = [&](std::size_t from) {
        std::size_t k = from;
        while (k < n && (std::isalnum(static_cast<unsigned char>(html[k])) || html[k] == '-' || html[k] == ':')) ++k;
        return lower(html.substr(from, k - from));
    };
    while (i < n) {
        if (html[i] != '<') {
            out += html[i++];
            continue;
        }
        // Comments are copied whole, so that tags written inside them do not count as nesting. One
        // that is not closed runs to the end.
        if (html.substr(i, 4) == "<!--") {
            std::size_t e = html.find("-->", i + 4);
            e = e == std::string_view::npos ? n : e + 3;
            out.append(html.substr(i, e - i));
            i = e;
            continue;
        }
        bool end = i + 1 < n && html[i + 1] == '/';
        std::size_t nameStart = i + (end ? 2 : 1);
        // A '<' with no letter after it, as in "a < b" or a doctype, opens no element: the one
        // character is copied and scanning goes on behind it.
        if (nameStart >= n || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            out += html[i++];
            continue;
        }
        std::string name = nameAt(nameStart);
        std::size_t e = tagEnd(nameStart);
        std::string_view tag = html.substr(i, e - i);
        // Moves past the tag before deciding its fate, so every branch below makes progress.
        i = e;
        if (end) {
            if (neverNests(name)) {
                out.append(tag);
            } else if (dropped > 0) {
                // The name is not compared. With 256 elements open and two more `<b>` removed, the
                // next two nesting end tags go as well, and the third closes an element in `open`
                // again.
                --dropped;
            } else {
                auto it = std::find(open.rbegin(), open.rend(), name);
                // The search runs from the innermost element outwards. `std::next(it).base()` is
                // the forward iterator to the element found, so it goes together with what was
                // opened inside it: div, b, i and a `</b>` leave div. An end tag without a match
                // changes nothing here but still reaches the parser.
                if (it != open.rend()) open.erase(std::next(it).base(), open.end());
                out.append(tag);
            }
            continue;
        }
        bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
        if (neverNests(name) || selfClosing) {
            out.append(tag);
        } else if (open.size() >= kMaxNesting) {
            // Just the tag is left out. The text after it stays and takes the format of the
            // enclosing elements.
            ++dropped;
            continue;
        } else {
            open.push_back(name);
            out.append(tag);
        }
        // Raw text: what follows up to the closing tag is not markup.
        if (oneOf(name, {"script", "style", "textarea", "title", "xmp", "noscript", "iframe", "noembed", "noframes"})) {
            std::string close = "</" + name;
            auto from = html.begin() + std::ptrdiff_t(i);
            // `name` is in lower case already, so only the document's side is lowered. When
            // nothing is found the rest of the input counts as raw text. The end tag itself is
            // left for the next round, which takes the name off `open`.
            auto at = std::search(from, html.end(), close.begin(), close.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            });
            std::size_t stop = i + std::size_t(at - from);
            out.append(html.substr(i, stop - i));
            i = stop;
        }
    }
    return out;
}

// Gives 0xRRGGBB, or nothing for other forms such as colour names, and the caller then keeps the
// enclosing colour. A lone "#" passes the digit test but fails on length.
std::optional<std::uint32_t> parseColor(const char* v) {
    if (!v || v[0] != '#') return std::nullopt;
    std::string hex(v + 1);
    if (!std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); })) return std::nullopt;
    // Each digit is doubled: "#F80" becomes FF8800.
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() != 6) return std::nullopt;
    return std::uint32_t(std::stoul(hex, nullptr, 16));
}

// strtod stops at the first character that is no part of a number, so "12px" gives 12. With 12 as
// the current size "+2" gives 14, and "-20" gives -8, which is raised to 1.
std::optional<double> parseSize(const char* v, double current) {
    if (!v) return std::nullopt;
    char* end = nullptr;
    double s = std::strtod(v, &end);
    // strtod also accepts "inf" and "nan", and clamping would let nan through.
    if (end == v || !std::isfinite(s)) return std::nullopt;
    if (v[0] == '+' || v[0] == '-') s += current;
    return std::clamp(s, 1.0, 1000.0);
}

// Collects the text and runs of one tree. A reader serves for one read(): the result is moved out
// at the end and the other state is not reset.
class Reader {
public:
    explicit Reader(double baseSize) : baseSize_(baseSize) {}

    StyledText read(GumboNode* root) {
        // Iterative walk: the depth of the tree is the document's business, not the stack's.
        struct Frame {
            GumboNode* node;
            // Index of the next child to visit, so the walk resumes here when a deeper frame is
            // popped.
            unsigned next;
            TextFormat format;
            bool block;
        };
        std::vector<Frame> stack;
        // The root gets its frame directly, without enter(), and starts with an empty format.
        stack.push_back({root, 0, {}, false});
        while (!stack.empty()) {
            // This reference dies with the push_back below, so everything needed from the frame is
            // used before that.
            Frame& f = stack.back();
            GumboVector& children = f.node->v.element.children;
            if (f.next >= children.length) {
                // The break that closes a block has the block's own format, while the one that
                // opens it has the parent's.
                if (f.block) lineBreak(f.format);
                stack.pop_back();
                continue;
            }
            auto* child = static_cast<GumboNode*>(children.data[f.next++]);
            // A copy, so what a child changes does not reach its siblings.
            TextFormat format = f.format;
            switch (child->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_CDATA:
                case GUMBO_NODE_WHITESPACE: text(child->v.text.text, format); break;
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE: {
                    bool block = false;
                    // False skips the whole subtree. A br ends here too, after enter() has written
                    // its line break.
                    if (!enter(child->v.element, format, block)) break;
                    if (block) lineBreak(f.format);
                    stack.push_back({child, 0, format, block});
                    break;
                }
                default: break;
            }
        }
        // A closing block leaves a line break that nothing follows.
        if (!out_.text.empty() && out_.text.back() == '\n' && trailingBreak_) {
            out_.text.pop_back();
            --chars_;
        }
        clipRuns();
        return std::move(out_);
    }

private:
    // Applies an element to the format; false when its content shows nothing.
    bool enter(const GumboElement& el, TextFormat& f, bool& block) {
        auto attr = [&](const char* name) -> const char* {
            GumboAttribute* a = gumbo_get_attribute(&el.attributes, name);
            return a ? a->value : nullptr;
        };
        switch (el.tag) {
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_SCRIPT:
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_NOSCRIPT:
            case GUMBO_TAG_IFRAME:
            case GUMBO_TAG_OBJECT: return false;
            case GUMBO_TAG_BR: hardBreak(f); return false;
            case GUMBO_TAG_B:
            case GUMBO_TAG_STRONG: f.bold = true; break;
            case GUMBO_TAG_I:
            case GUMBO_TAG_EM: f.italic = true; break;
            case GUMBO_TAG_U: f.underline = true; break;
            case GUMBO_TAG_FONT:
                if (auto c = parseColor(attr("color"))) f.color = c;
                // Relative sizes build on the enclosing one: from a base of 12, "+2" gives 14 and
                // a second "+2" inside it gives 16.
                if (auto s = parseSize(attr("size"), f.size.value_or(baseSize_))) f.size = s;
                if (const char* face = attr("face"); face && *face) f.font = face;
                break;
            case GUMBO_TAG_A:
                if (const char* href = attr("href")) f.url = href;
                break;
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            // Headings become bold and stand on their own line, but keep the size around them.
            case GUMBO_TAG_H6: f.bold = true; block = true; break;
            case GUMBO_TAG_P:
            case GUMBO_TAG_DIV:
            case GUMBO_TAG_LI:
            case GUMBO_TAG_TR:
            case GUMBO_TAG_UL:
            case GUMBO_TAG_OL:
            case GUMBO_TAG_TABLE:
            case GUMBO_TAG_BLOCKQUOTE: block = true; break;
            default: break;
        }
        return true;
    }

    // White space anywhere shows as one space between words, none at the start of a line.
    void text(const char* s, const TextFormat& f) {
        std::string shown;
        for (const char* p = s; *p; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
                if (!space_) spaceFormat_ = f;
                space_ = true;
                continue;
            }
            if (space_) {
                // The space keeps the format of where it stood (not underlined before a <u>).
                char last = !shown.empty() ? shown.back() : !out_.text.empty() ? out_.text.back() : '\n';
                // Text not yet appended is looked at first, as it is the latest. An empty result
                // counts as the start of a line, where the space is swallowed.
                if (last != '\n') {
                    if (!shown.empty()) append(shown, f);
                    shown.clear();
                    append(" ", spaceFormat_);
                }
                space_ = false;
            }
            shown += *p;
        }
        // White space alone shows nothing yet, so a break left by a closing block can still be
        // taken back after it.
        if (shown.empty()) return;
        append(shown, f);
        trailingBreak_ = false;
    }

    // Adds text and keeps `chars_` in step with it; text added elsewhere would shift the later
    // runs.
    void append(const std::string& s, const TextFormat& f) {
        int begin = chars_;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts as one
        // character.
        for (unsigned char c : s)
            if ((c & 0xC0) != 0x80) ++chars_;
        out_.text += s;
        if (f == TextFormat{}) return;  // plain text needs no run
        // Adjacent stretches with equal formats share a run: `<b>a</b><b>b</b>` gives one run from
        // 0 to 2.
        if (!out_.runs.empty() && out_.runs.back().end == begin && out_.runs.back().format == f)
            out_.runs.back().end = chars_;
        else
            out_.runs.push_back({begin, chars_, f});
    }

    // A block starts or ends: a new line unless one has just begun.
    void lineBreak(const TextFormat& f) {
        // A space waiting before the break is dropped, as it would end the line unseen. The check
        // below makes the end of one p and the start of the next give one break, not two.
        space_ = false;
        if (out_.text.empty() || out_.text.back() == '\n') return;
        append("\n", f);
        trailingBreak_ = true;
    }
    // Adds its break without looking at what precedes, so two br in a row leave an empty line, and
    // read() does not take it back.
    void hardBreak(const TextFormat& f) {
        space_ = false;
        append("\n", f);
        trailingBreak_ = false;
    }

    // Runs never reach past the text (the last line break may have been taken back).
    void clipRuns() {
        // `<h1>ab</h1>` has a bold run from 0 to 3 until its closing break is removed, then from 0
        // to 2. A run that covered nothing but that break becomes empty and is erased.
        for (auto& r : out_.runs) r.end = std::min(r.end, chars_);
        std::erase_if(out_.runs, [](const StyledRun& r) { return r.begin >= r.end; });
    }

    double baseSize_;
    StyledText out_;
    int chars_ = 0;
    bool space_ = false;
    TextFormat spaceFormat_;
    bool trailingBreak_ = false;
};

// Serves text and attribute values alike. Attributes are written in double quotes, so a single
// quote needs no escape.
std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Drops trailing zeros: 12 is written "12" and 12.5 "12.5".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

StyledText readSimpleHtml(std::string_view html, double baseSize) {
    // Gumbo's tree points into the buffer it parsed, so this string has to outlive the tree.
    std::string limited = limitNesting(html);
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // recording errors copies the open elements each time: quadratic memory
    GumboOutput* output = gumbo_parse_with_options(&options, limited.data(), limited.size());
    StyledText result = Reader(baseSize).read(output->root);
    // Comes after the walk, which takes text and attribute values from the tree. The options are
    // the ones used for parsing because they name the function that frees memory.
    gumbo_destroy_output(&options, output);
    return result;
}

std::string writeSimpleHtml(const std::string& text, const std::function<TextFormat(int)>& formatAt,
                            const TextFormat& base) {
    // The base font once around everything, so each stretch names only what differs from it:
    // stored policy pages stay small.
    auto fontAttrs = [](const TextFormat& f, const TextFormat* except) {
        std::string a;
        if (f.font && (!except || f.font != except->font)) a += " face=\"" + escape(*f.font) + "\"";
        if (f.size && (!except || f.size != except->size)) a += " size=\"" + number(*f.size) + "\"";
        if (f.color && (!except || f.color != except->color)) {
            char buf[16];
            // The mask keeps six digits, the length parseColor accepts.
            std::snprintf(buf, sizeof buf, "#%06X", *f.color & 0xFFFFFF);
            a += std::string(" color=\"") + buf + "\"";
        }
        return a;
    };
    std::string outer = fontAttrs(base, nullptr);
    std::string out = outer.empty() ? "" : "<font" + outer + ">";
    // `pos` counts bytes and `index` characters; both have to move together, or formatAt would be
    // asked about the wrong character.
    std::size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            out += "<br>";
            ++pos;
            ++index;
            continue;
        }
        TextFormat f = formatAt(index);
        std::size_t start = pos;
        int next = index;
        // The stretch of characters with this format, up to a line break.
        while (pos < text.size() && text[pos] != '\n') {
            // Takes the lead byte with its continuation bytes, so a stretch never ends inside a
            // character.
            std::size_t len = 1;
            while (pos + len < text.size() && (static_cast<unsigned char>(text[pos + len]) & 0xC0) == 0x80) ++len;
            // The first character already gave `f`. Not asking again also makes sure that each
            // stretch takes at least one character and the outer loop ends.
            if (next > index) {
                TextFormat g = formatAt(next);
                g.align = f.align;  // not written, so no reason to end the stretch
                if (g != f) break;
            }
            pos += len;
            ++next;
        }
        std::string open, close;
        std::string font = fontAttrs(f, &base);
        // Opening tags are appended and closing tags put in front, so they nest properly: a bold
        // link becomes `<a><b>…</b></a>`. Link, bold, italic and underline are written per stretch
        // whatever the base says, since the outer element carries only font attributes.
        if (!font.empty()) open += "<font" + font + ">", close = "</font>" + close;
        if (f.url) open += "<a href=\"" + escape(*f.url) + "\">", close = "</a>" + close;
        if (f.bold.value_or(false)) open += "<b>", close = "</b>" + close;
        if (f.italic.value_or(false)) open += "<i>", close = "</i>" + close;
        if (f.underline.value_or(false)) open += "<u>", close = "</u>" + close;
        out += open + escape(std::string_view(text).substr(start, pos - start)) + close;
        index = next;
    }
    if (!outer.empty()) out += "</font>";
    return out;
}

}  // namespace platform
