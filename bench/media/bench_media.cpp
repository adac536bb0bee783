// Reading a policy page as HTML against laying out its plain text: the HTML reader, the formats
// over ranges and their attributes should cost little next to the layout itself. And a hostile page
// of one 64 KB word against 64 KB of words: broken at the field's edge on every line, it should
// take no longer.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

#include <cstdio>
#include <map>

#include "platform/core/Context.h"
#include "platform/display/TextField.h"

using namespace platform;

namespace {

// A policy page of the usual kind: headings, paragraphs with bold words and links, line breaks.
std::string policyHtml() {
    std::string html = "<html><head><title>Privacy</title></head><body>";
    for (int s = 0; s < 40; ++s) {
        html += "<h2>Section " + std::to_string(s + 1) + "</h2>";
        for (int p = 0; p < 3; ++p)
            html += "<p>We collect <b>only</b> what the game needs to run &amp; to show <i>age-appropriate</i> "
                    "content. You can read <a href=\"https://example.invalid/terms\">the terms</a> or ask us at any "
                    "time.<br />Data is kept for as long as the law asks and never sold.</p>";
    }
    return html + "</body></html>";
}

std::shared_ptr<TextField> policyField() {
    auto tf = std::make_shared<TextField>();
    TextFormat f;
    f.size = 24;
    tf->setDefaultTextFormat(f);
    tf->multiline = tf->wordWrap = true;
    tf->setFieldSize(900, 15000);
    return tf;
}

void BM_HtmlPolicy(benchmark::State& state) {
    std::string html = policyHtml();
    auto tf = policyField();
    TextFormat link;
    link.bold = true;
    link.color = 0xFF9715;
    tf->setLinkFormat(link);
    for (auto _ : state) {
        tf->setHtmlText(html);
        benchmark::DoNotOptimize(tf->textHeight());
    }
}

void BM_PlainPolicy(benchmark::State& state) {
    auto probe = policyField();
    probe->setHtmlText(policyHtml());
    std::string text = probe->text();
    auto tf = policyField();
    for (auto _ : state) {
        tf->setText(text);
        benchmark::DoNotOptimize(tf->textHeight());
    }
}

// 64 KB of text in one word, or in words of two to nine letters.
std::string longText(bool oneWord) {
    std::string text;
    for (int i = 0; text.size() < 64000; ++i) text += (oneWord || i % 9 != 8) ? 'a' + i % 26 : ' ';
    return text;
}

void BM_LongText(benchmark::State& state, bool oneWord) {
    std::string text = longText(oneWord);
    auto tf = policyField();
    for (auto _ : state) {
        tf->setText(text);
        benchmark::DoNotOptimize(tf->textHeight());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Context ctx;
    benchmark::RegisterBenchmark("html_policy", BM_HtmlPolicy)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain_policy", BM_PlainPolicy)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("one_word_page", BM_LongText, true)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("words_page", BM_LongText, false)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double html = reporter.medians["html_policy"], plain = reporter.medians["plain_policy"];
    if (plain > 0) std::printf("figure media_html_vs_plain_text %.2f goal 1.5\n", html / plain);
    double word = reporter.medians["one_word_page"], words = reporter.medians["words_page"];
    if (words > 0) std::printf("figure media_one_word_page_vs_words %.2f goal 1.5\n", word / words);
    return 0;
}
