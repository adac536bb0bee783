#include "localization/TextFit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/text/Unicode.h"

namespace localization {

namespace {

using platform::TextField;
using platform::TextFormat;

// Sizes kept per text: a fit tries about three, and the same text fitted into other boxes a few more.
constexpr std::size_t kMeasuresPerText = 16;

bool tooWide(double textWidth, const FitBox& box) { return textWidth * box.widthFactor + kWidthMargin > box.width; }

void setFormatted(TextField& tf, const std::string& text, const TextFormat& format) {
    tf.setText(text);
    tf.setTextFormat(format);
}

// What a step of the line count does when the partial text got too wide: the last space becomes a
// line break (one line more), or, without a space, the last character does (this size cannot hold
// the word). Returns the lines added.
int breakPartial(std::string& partial, std::size_t lastCharBegin) {
    const std::size_t space = partial.rfind(' ');
    if (space != std::string::npos) {
        partial[space] = '\n';
        return 1;
    }
    partial.resize(lastCharBegin);
    partial += '\n';
    return 1000;
}

// The line count as defined: rebuild the text one character at a time, laying it out after each.
int countLinesPlain(TextField& tf, const TextFormat& format, const FitBox& box, FitResult& stats) {
    const std::string text = tf.text();
    ++stats.layouts;
    if (!tooWide(tf.textWidth(), box)) return 1;
    int count = 1;
    std::string partial;
    const auto chars = platform::text::characterBoundaries(text);
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        const std::size_t begin = partial.size();
        partial.append(text, chars[i], chars[i + 1] - chars[i]);
        setFormatted(tf, partial, format);
        ++stats.layouts;
        if (tooWide(tf.textWidth(), box)) count += breakPartial(partial, begin);
    }
    setFormatted(tf, partial, format);
    return count;
}

// The same count from the advances of one layout of the whole text. A step whose estimated width is
// clearly inside the box is taken as such; every other step is laid out as Plain does. The count
// stops once it is above maxLine, since this size fails then whatever the rest of the text does.
int countLinesFast(TextField& tf, const TextFormat& format, const FitBox& box, int maxLine, double size,
                   FitResult& stats) {
    const std::string text = tf.text();
    ++stats.layouts;
    if (!tooWide(tf.textWidth(), box)) return 1;
    // A single line already failed: any break makes two.
    if (maxLine <= 1) return 2;

    // Advance of each character (grapheme), stored at its first byte: the span of its code points'
    // boxes, so that a cluster whose marks each report the whole cluster counts once.
    const auto chars = platform::text::characterBoundaries(text);
    std::vector<double> advance(text.size() + 1, 0);
    bool haveAdvances = true;
    int cp = 0;
    for (std::size_t c = 0; c + 1 < chars.size() && haveAdvances; ++c) {
        double left = 0, right = 0;
        bool first = true;
        for (std::size_t b = chars[c]; b < chars[c + 1]; b = platform::text::nextCodePoint(text, b), ++cp) {
            const auto r = tf.getCharBoundaries(cp);
            if (!r) {
                // A line break shows nothing; any other character without a box leaves no estimate.
                if (text[b] == '\n' || text[b] == '\r') continue;
                haveAdvances = false;
                break;
            }
            left = first ? r->x : std::min(left, r->x);
            right = first ? r->x + r->width : std::max(right, r->x + r->width);
            first = false;
        }
        if (!first) advance[chars[c]] = right - left;
    }
    // Largest difference expected between a line laid out on its own and the sum of its characters'
    // advances in the whole text: kerning, ligatures and the joining forms of the characters at the
    // line's end (Arabic letters take their wider final form there, up to about 0.7 em).
    const double slack = size + 2;
    const bool multiline = tf.multiline;

    int count = 1;
    std::string partial;
    // Estimated widths: of the line being built, and the widest finished line (multiline fields;
    // a single-line field shows its breaks as spaces, so its one line is the whole partial text).
    double current = 0, widestDone = 0;
    auto reestimate = [&] {
        current = widestDone = 0;
        for (std::size_t i = 0; i < partial.size(); ++i) {
            if (partial[i] == '\n' && multiline) {
                widestDone = std::max(widestDone, current);
                current = 0;
            } else {
                current += advance[i];
            }
        }
    };
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        const std::size_t begin = partial.size();
        partial.append(text, chars[i], chars[i + 1] - chars[i]);
        if (multiline && partial.back() == '\n') {
            widestDone = std::max(widestDone, current);
            current = 0;
        } else {
            current += advance[chars[i]];
        }
        if (haveAdvances && !tooWide(std::max(current, widestDone) + slack, box)) continue;
        setFormatted(tf, partial, format);
        ++stats.layouts;
        if (!tooWide(tf.textWidth(), box)) continue;
        count += breakPartial(partial, begin);
        if (count > maxLine) return count;
        reestimate();
    }
    // Most often the last step laid out was this very text: setting it again would only make the
    // measures that follow lay it out once more.
    if (tf.text() != partial) setFormatted(tf, partial, format);
    return count;
}

// Whether the outcome of every size follows from the layout of the unbroken text alone: with a
// one-line limit any break fails, and a single-line field shows its breaks as spaces, so breaking
// never changes what it measures. A wrapping field lays its lines out itself.
bool decidedByOneLayout(const TextField& tf, int maxLine) {
    return maxLine >= 1 && !tf.wordWrap && (maxLine == 1 || !tf.multiline);
}

// The shrink loop's result found by search where one layout decides each size. Glyph advances are
// rounded one by one from advances proportional to the size, so a text's width and height never
// shrink as its size grows: the sizes that pass are exactly those up to some bound, and the loop
// stops at the largest one it reaches. Each layout narrows the bracket around that bound, the next
// guess taken from the proportions of the last layout (widths grow almost linearly with the size);
// the size above a guess is tried before the guess, so that a guess that passes is left laid out.
FitResult fitBySearch(TextField& tf, TextFormat& format, const std::string& text, int maxLine, int startSize,
                      const FitBox& box, FitMeasures* measures) {
    const int top = std::max(startSize - 1, kMinFitSize);
    const int bottom = std::max(startSize - kMaxFitTries, kMinFitSize);
    FitResult r;
    std::vector<FitMeasures::Measure>* known = nullptr;
    std::string font;
    if (measures)
        if (const std::string key = FitMeasures::key(tf, format, text); !key.empty()) {
            known = &measures->of(key);
            font = FitMeasures::fontOf(key, text);
        }
    const double characters = static_cast<double>(std::max<std::size_t>(platform::text::codePointCount(text), 1));
    int shown = 0;  // the size the field holds the text at
    auto show = [&](int size) {
        tf.setText(text);
        format.size = size;
        tf.setTextFormat(format);
        shown = size;
    };
    FitMeasures::Measure last{};  // of the size decided last
    auto passesAt = [&](int size) {
        const auto it = known ? std::find_if(known->begin(), known->end(), [&](const auto& m) { return m.size == size; })
                              : std::vector<FitMeasures::Measure>::iterator{};
        if (known && it != known->end()) {
            last = *it;
        } else {
            show(size);
            ++r.layouts;
            last = {size, tf.textWidth(), tf.textHeight()};
            if (known) {
                if (known->size() >= kMeasuresPerText) known->erase(known->begin());
                known->push_back(last);
            }
        }
        return !(last.height + 5 > box.height || last.width * box.widthFactor + 5 > box.width);
    };
    int pass = bottom - 1, fail = top + 1;  // largest size known to pass, smallest known to fail
    // `below` is set when the guess is the size above the largest known to pass only because the
    // proportions put the bound below it: only that size is then tried.
    bool below = false;
    auto guess = [&] {
        double limit = top;
        if (last.width > 0) limit = std::min(limit, (box.width - 5) / box.widthFactor * last.size / last.width);
        if (last.height > 0) limit = std::min(limit, (box.height - 5) * last.size / last.height);
        const int g = static_cast<int>(std::floor(limit));
        below = g < pass + 1;
        return std::clamp(g, pass + 1, fail - 1);
    };
    // The first size: the top, or, where the proportions of the font's last text put the bound below
    // it, the size just above that bound (which then fails, and the bound passes, when this text is
    // in proportion with that one).
    int first = top;
    if (const FitMeasures::Proportions* seen = known ? measures->proportions(font) : nullptr) {
        double limit = top;
        if (seen->widthPerCharacter > 0)
            limit = std::min(limit, (box.width - 5) / box.widthFactor / (seen->widthPerCharacter * characters));
        if (seen->height > 0) limit = std::min(limit, (box.height - 5) / seen->height);
        if (limit < top) first = std::clamp(static_cast<int>(std::floor(limit)) + 1, bottom, top);
    }
    (passesAt(first) ? pass : fail) = first;
    // Guesses that keep missing (the proportions of very small sizes are uneven) give way to halving.
    for (int misses = 0; pass + 1 < fail;) {
        if (misses >= 2) {
            const int mid = pass + (fail - pass) / 2;
            (passesAt(mid) ? pass : fail) = mid;
            continue;
        }
        const int g = guess();
        if (g + 1 < fail && !below) {
            if (passesAt(g + 1)) {
                pass = g + 1;
                ++misses;
                continue;
            }
            fail = g + 1;
        }
        (passesAt(g) ? pass : fail) = g;
        if (pass + 1 < fail) ++misses;
    }
    // The font's proportions are those of the size decided last, learnt once the search is over.
    if (known) measures->learn(font, {last.width / (last.size * characters), last.height / last.size});

    if (pass >= bottom) {
        // Laid out when first measured.
        if (shown != pass) show(pass);
        r.size = pass;
        r.tries = top - pass + 1;
        r.lines = 1;
        r.fitted = true;
        return r;
    }
    // Nothing fits: the loop gives up after its last size, leaving the unbroken text.
    show(bottom);
    r.size = bottom;
    r.tries = top - bottom + 2;
    r.lines = countLinesFast(tf, format, box, maxLine, bottom, r);
    tf.setText(text);
    return r;
}

}  // namespace

std::string FitMeasures::key(const TextField& tf, const TextFormat& format, const std::string& text) {
    const TextFormat& base = tf.defaultTextFormat();
    if (format.url || base.url) return {};
    std::string key = text;
    key += '\0';
    key += tf.multiline ? 'm' : 's';
    key += tf.wordWrap ? 'w' : 'n';
    // Every member but the size the fit sets, of the format and of the default it is laid over.
    auto add = [&key](const auto& member) {
        key += '\0';
        if (!member) {
            key += '-';
            return;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(*member)>, std::string>)
            key += *member;
        else
            key += std::to_string(static_cast<long long>(*member));
    };
    for (const TextFormat* f : {&base, &format}) {
        add(f->font);
        if (f == &base) key += base.size ? std::to_string(*base.size) : "-";
        add(f->color);
        add(f->bold);
        add(f->italic);
        add(f->underline);
        add(f->align);
    }
    return key;
}

std::vector<FitMeasures::Measure>& FitMeasures::of(const std::string& key) {
    if (const auto it = index_.find(key); it != index_.end()) {
        used_.splice(used_.begin(), used_, it->second);
        return it->second->second;
    }
    if (index_.size() >= budget_) {
        index_.erase(used_.back().first);
        used_.pop_back();
    }
    used_.emplace_front(key, std::vector<Measure>{});
    index_.emplace(key, used_.begin());
    return used_.front().second;
}

void FitMeasures::clear() {
    index_.clear();
    used_.clear();
    outcomeIndex_.clear();
    outcomesUsed_.clear();
}

const FitMeasures::Proportions* FitMeasures::proportions(const std::string& font) const {
    const auto it = fonts_.find(font);
    return it == fonts_.end() ? nullptr : &it->second;
}

void FitMeasures::learn(const std::string& font, Proportions p) {
    if (fonts_.size() >= budget_ && !fonts_.count(font)) fonts_.clear();
    fonts_[font] = p;
}

const FitMeasures::Outcome* FitMeasures::outcome(const std::string& key) {
    const auto it = outcomeIndex_.find(key);
    if (it == outcomeIndex_.end()) return nullptr;
    outcomesUsed_.splice(outcomesUsed_.begin(), outcomesUsed_, it->second);
    return &it->second->second;
}

void FitMeasures::keep(const std::string& key, Outcome outcome) {
    if (const auto it = outcomeIndex_.find(key); it != outcomeIndex_.end()) {
        it->second->second = std::move(outcome);
        outcomesUsed_.splice(outcomesUsed_.begin(), outcomesUsed_, it->second);
        return;
    }
    if (outcomeIndex_.size() >= budget_) {
        outcomeIndex_.erase(outcomesUsed_.back().first);
        outcomesUsed_.pop_back();
    }
    outcomesUsed_.emplace_front(key, std::move(outcome));
    outcomeIndex_.emplace(key, outcomesUsed_.begin());
}

namespace {

// The key of a whole fit: the measures' key and every parameter of the fit, with the field's width
// where the field wraps its text at that width.
std::string outcomeKey(const TextField& tf, const std::string& measuresKey, int maxLine, int startSize,
                       const FitBox& box) {
    if (measuresKey.empty()) return {};
    std::string key = measuresKey;
    for (long long v : {(long long)maxLine, (long long)startSize, (long long)box.width, (long long)box.height}) {
        key += '\0';
        key += std::to_string(v);
    }
    char number[32];
    for (double v : {box.widthFactor, tf.wordWrap ? tf.fieldWidth() : -1.0}) {
        key += '\0';
        key.append(number, std::to_chars(number, number + sizeof number, v).ptr);
    }
    return key;
}

FitResult fitOnce(TextField& tf, TextFormat& format, const std::string& text, int maxLine, int startSize,
                  const FitBox& box, FitMethod method, FitMeasures* measures) {
    if (method == FitMethod::Fast && decidedByOneLayout(tf, maxLine))
        return fitBySearch(tf, format, text, maxLine, startSize, box, measures);
    FitResult r;
    r.size = startSize;
    r.lines = 10000;
    auto fails = [&] {
        return r.lines > maxLine || tf.textHeight() + 5 > box.height || tf.textWidth() * box.widthFactor + 5 > box.width;
    };
    while (fails()) {
        tf.setText(text);
        // Past the smallest size every further try would repeat the last one.
        if (++r.tries > kMaxFitTries || (r.tries > 1 && r.size <= kMinFitSize)) return r;
        r.size = std::max(r.size - 1, kMinFitSize);
        format.size = r.size;
        tf.setTextFormat(format);
        r.lines = method == FitMethod::Plain ? countLinesPlain(tf, format, box, r)
                                             : countLinesFast(tf, format, box, maxLine, r.size, r);
    }
    r.fitted = true;
    return r;
}

}  // namespace

FitResult fitText(TextField& tf, TextFormat& format, const std::string& text, int maxLine, int startSize,
                  const FitBox& box, FitMethod method, FitMeasures* measures) {
    const std::string measuresKey = method == FitMethod::Fast && measures ? FitMeasures::key(tf, format, text) : "";
    const std::string key = outcomeKey(tf, measuresKey, maxLine, startSize, box);
    if (!key.empty())
        if (const FitMeasures::Outcome* seen = measures->outcome(key)) {
            measures->of(measuresKey);  // the text's measures stay as recently used as the text
            // As the fit leaves the field: the text set, then formatted when it fitted.
            tf.setText(seen->shown);
            format.size = seen->result.size;
            if (seen->result.fitted) tf.setTextFormat(format);
            FitResult r = seen->result;
            r.layouts = 0;
            return r;
        }
    const FitResult r = fitOnce(tf, format, text, maxLine, startSize, box, method, measures);
    if (!key.empty()) measures->keep(key, {r, tf.text()});
    return r;
}

}  // namespace localization
