// Text fitting against one layout of the same text at its fitted size, measured in the same run.
// Prints "figure NAME VALUE goal GOAL" lines when it finishes.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "localization/LocQUILLFEN.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/text/Unicode.h"

namespace {

using localization::LocalizationQuill;
using localization::LocQUILLFEN;
using localization::TextFieldPtr;

// Opens the language switch, so that every one of the 27 files is reachable (two share a code).
struct Service : LocQUILLFEN {
    using LocQUILLFEN::changeLang;
};

// A centred one-line field of the sans font: the width of the banner's carousel for the title, the
// more-games screen's proportions for its header.
TextFieldPtr centredField(double width, double height, double size) {
    auto tf = std::make_shared<platform::TextField>();
    tf->setFieldSize(width, height);
    platform::TextFormat f;
    f.font = "_sans";
    f.size = size;
    f.align = platform::TextAlign::Center;
    tf->setDefaultTextFormat(f);
    return tf;
}

TextFieldPtr titleField() { return centredField(260, 30, 15); }
TextFieldPtr headerField() { return centredField(560, 80, 48); }

const std::string kTitle = "The Very Busy Bakery of Little Bear Town";  // 40 characters

// One layout of the field's final text and format in a twin field.
void layoutOnce(benchmark::State& state, const TextFieldPtr& fitted, const TextFieldPtr& twin) {
    const std::string text = fitted->text();
    const platform::TextFormat format = fitted->getTextFormat();
    for (auto _ : state) {
        twin->setText(text);
        twin->setTextFormat(format);
        benchmark::DoNotOptimize(twin->textWidth());
    }
}

struct World {
    platform::Context ctx;
    std::unique_ptr<Service> loc;
    World() {
        platform::setLogSink({});
        loc = std::make_unique<Service>();
    }
};

World& world() {
    static World w;
    return w;
}

// Short repetitions whose median a figure takes: one slow moment of a busy machine then moves no ratio.
void add(const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(fn))->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.03);
}

// A fit repeated as the game repeats it ("fit": the service keeps what it measured, as when the
// banner's carousel comes back to a title), and the first fit of its text ("first_fit": nothing kept).
void addFits(const std::string& name, std::function<void(LocalizationQuill&, const TextFieldPtr&)> write,
             std::function<TextFieldPtr()> makeField) {
    add(name + "/fit", [=](benchmark::State& state) {
        auto& loc = *world().loc;
        auto tf = makeField();
        for (auto _ : state) write(loc, tf);
    });
    add(name + "/first_fit", [=](benchmark::State& state) {
        auto& loc = *world().loc;
        auto tf = makeField();
        for (auto _ : state) {
            loc.fitMeasures().clear();
            write(loc, tf);
        }
    });
}

void registerAll() {
    const std::string title = platform::text::toUpper(kTitle);
    addFits("title", [title](LocalizationQuill& loc, const TextFieldPtr& tf) { loc.writeInArea(tf, title, 1, 15); },
            titleField);
    // For comparison only: the line count that lays the text out after every character.
    add("title/plain", [title](benchmark::State& state) {
        auto tf = titleField();
        for (auto _ : state) {
            platform::TextFormat f = tf->defaultTextFormat();
            f.bold = true;
            localization::fitText(*tf, f, title, 1, 16, {260, 30, 1}, localization::FitMethod::Plain);
        }
    });
    add("title/layout", [title](benchmark::State& state) {
        auto& loc = *world().loc;
        auto tf = titleField();
        loc.writeInArea(tf, title, 1, 15);
        layoutOnce(state, tf, titleField());
    });
    for (std::size_t i = 0; i < 27; ++i) {
        const std::string name = "moregames/" + std::to_string(i + 1);
        addFits(name, [](LocalizationQuill& loc, const TextFieldPtr& tf) {
            loc.locText(tf, LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocalizationQuill::CASE_UP);
        }, [i] {
            world().loc->changeLang(i);
            return headerField();
        });
        add(name + "/layout", [i](benchmark::State& state) {
            auto& loc = *world().loc;
            loc.changeLang(i);
            auto tf = headerField();
            loc.locText(tf, LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocalizationQuill::CASE_UP);
            layoutOnce(state, tf, headerField());
        });
    }
}

// The shared console output without colours, which also keeps the median of every benchmark's
// repetitions by name. The time is the CPU's: the work runs on one thread, and on a shared machine
// the wall clock also counts the waits for a core, which differ between the runs a ratio compares.
class Recorder : public MedianReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedCPUTime();
        MedianReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The service stores its language choice: keep it in a temporary data folder, not the user's.
    ::setenv("COSY_HEADLESS", "1", 0);
    // The repetitions of all benchmarks in random order, so that a slow stretch of a busy machine
    // spreads over all of them instead of falling on one side of a ratio.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    registerAll();
    Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);

    // The time of a run over that of another, -1 when either is missing.
    auto over = [&](const std::string& run, const std::string& base) {
        const auto a = rec.times.find(run), b = rec.times.find(base);
        return a == rec.times.end() || b == rec.times.end() || b->second <= 0 ? -1.0 : a->second / b->second;
    };
    auto ratio = [&](const std::string& base, const char* fit) { return over(base + "/" + fit, base + "/layout"); };
    for (const char* fit : {"fit", "first_fit"}) {
        if (const double r = ratio("title", fit); r >= 0)
            std::printf("figure localization_title_%s_ratio %.1f goal 3\n", fit, r);
        double worst = 0, sum = 0;
        int n = 0, worstFile = 0;
        for (int i = 1; i <= 27; ++i) {
            const double r = ratio("moregames/" + std::to_string(i), fit);
            if (r < 0) continue;
            if (r > worst) worst = r, worstFile = i;
            sum += r;
            ++n;
        }
        if (n) {
            std::printf("the worst more-games %s: language file %d of 27\n", fit, worstFile);
            std::printf("figure localization_more_games_%s_ratio_worst %.1f goal 5\n", fit, worst);
            std::printf("figure localization_more_games_%s_ratio_mean %.1f goal 5\n", fit, sum / n);
        }
    }
    if (const double plain = over("title/plain", "title/layout"); plain >= 0)
        std::printf("reference: the title with the plain line count %.1f layouts' time\n", plain);
    // What the game's screens leave kept: the title and the header in every language, fitted once.
    auto& loc = *world().loc;
    loc.fitMeasures().clear();
    loc.writeInArea(titleField(), platform::text::toUpper(kTitle), 1, 15);
    for (std::size_t i = 0; i < 27; ++i) {
        loc.changeLang(i);
        loc.locText(headerField(), LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocalizationQuill::CASE_UP);
    }
    std::printf("fit measures kept after the title and the header in every language: %zu texts (budget %zu)\n",
                loc.fitMeasures().size(), loc.fitMeasures().budget());
    benchmark::Shutdown();
    return 0;
}
