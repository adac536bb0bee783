#pragma once
#include <algorithm>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/TextField.h"

namespace localization {

// Width margin of the line count.
inline constexpr int kWidthMargin = 0;
// Tries of the shrink loop before it gives up and leaves the text unbroken.
inline constexpr int kMaxFitTries = 100;
// Sizes never go below this: a text that fits at no size ends here instead of at a size of zero or
// less, which no font can be drawn at.
inline constexpr int kMinFitSize = 1;

enum class FitMethod {
    // Lays the text out again after every character it appends, as the line count is defined.
    Plain,
    // Gives Plain's results with few layouts. Where the layout of the unbroken text decides each
    // size (a one-line limit, or a single-line field), it searches for the largest size that passes,
    // guessing from the proportions of the last layout: usually three layouts, one when the first
    // size fits, two when the proportions of the font's last text (kept measures) give the bound.
    // Otherwise it steps through the sizes like Plain but takes the characters' advances
    // from one layout of the whole text and lays out only where a decision could go either way,
    // which equals Plain while a line laid out alone differs from the sum of its characters'
    // advances by less than one em (the tests check every language).
    Fast,
};

struct FitBox {
    int width = 0;   // the field's box width, as an integer
    int height = 0;  // the field's box height, as an integer
    double widthFactor = 1;
};

struct FitResult {
    int size = 0;   // the last tried size
    int lines = 0;  // the line count at that size (above maxLine when nothing fitted)
    int tries = 0;
    bool fitted = false;  // the loop ended because the text fits (not by giving up)
    int layouts = 0;  // layouts made while counting lines and searching (for the benchmark)
};

// Texts whose measures a FitMeasures keeps: the screens fit a few dozen (headers, labels, the
// banner's titles), and each costs a few hundred bytes.
inline constexpr std::size_t kFitMeasuresBudget = 128;

// The width and height of texts laid out whole at the sizes their fits have tried, for the texts
// fitted most recently: fitting one of them again (the banner's carousel comes back to each title,
// a change of language refits every field) decides the sizes it knows without laying them out. A
// layout depends only on the text, its formats and the field's line flags, which make the key.
class FitMeasures {
public:
    struct Measure {
        int size;
        double width, height;
    };
    explicit FitMeasures(std::size_t budget = kFitMeasuresBudget) : budget_(std::max<std::size_t>(budget, 1)) {}

    // The key of a text set into a field with a format of any size; empty when the field's layout
    // depends on more than the key holds (links take the field's link format).
    static std::string key(const platform::TextField& tf, const platform::TextFormat& format, const std::string& text);
    // The measures kept for a key, made empty if there were none (dropping the least recently used
    // text when the budget is full); the key becomes the most recently used.
    std::vector<Measure>& of(const std::string& key);
    std::size_t size() const { return index_.size(); }
    std::size_t budget() const { return budget_; }
    void clear();

    // What a whole fit ended with: its result and the text the field was left showing (formatted at
    // the result's size when it fitted, unformatted when the fit gave up). Fitting the same text into
    // the same field and box again (a list row that shows a game it showed before) ends exactly
    // there. Kept for the most recent fits, within the same budget as the measures.
    struct Outcome {
        FitResult result;
        std::string shown;
    };
    // The outcome kept for a key, which becomes the most recently used; null if there is none.
    const Outcome* outcome(const std::string& key);
    void keep(const std::string& key, Outcome outcome);
    std::size_t outcomes() const { return outcomeIndex_.size(); }

    // The proportions of the text measured last in a font (the formats and field flags of a key, its
    // text left out): its width per character and unit of size, its height per unit of size. A
    // first fit of another text in that font tries the sizes they give first, where searching from
    // the start size lays out one size more. Kept for as many fonts as the budget, and through
    // clear(), which forgets texts.
    struct Proportions {
        double widthPerCharacter, height;
    };
    static std::string fontOf(const std::string& key, const std::string& text) { return key.substr(text.size()); }
    const Proportions* proportions(const std::string& font) const;
    void learn(const std::string& font, Proportions p);

private:
    using Entry = std::pair<std::string, std::vector<Measure>>;
    std::size_t budget_;
    std::list<Entry> used_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    using OutcomeEntry = std::pair<std::string, Outcome>;
    std::list<OutcomeEntry> outcomesUsed_;  // most recently used first
    std::unordered_map<std::string, std::list<OutcomeEntry>::iterator> outcomeIndex_;
    std::unordered_map<std::string, Proportions> fonts_;
};

// The shrink loop: sets `text` into the field at startSize - 1, startSize - 2, ... until it takes at
// most maxLine lines and its measured box fits `box` with a 5-unit margin, breaking lines at spaces.
// On return the field holds the text (with its breaks) at `format` with format.size = result.size.
// Fast fits decide the sizes `measures` knows for the text without layouts and add those they lay out;
// a fast fit that `measures` has seen end (same text, formats, field flags, limits and box) is set
// as it ended without any layout.
FitResult fitText(platform::TextField& tf, platform::TextFormat& format, const std::string& text, int maxLine,
                  int startSize, const FitBox& box, FitMethod method = FitMethod::Fast,
                  FitMeasures* measures = nullptr);

}  // namespace localization
