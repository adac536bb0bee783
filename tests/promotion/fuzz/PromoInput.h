#pragma once
// What the runs of the promotion fuzz targets share: the asset library, read once for the process,
// drawing the stage as the screen shows it, and the form of their inputs, texts made of parts, each after a line "@NAME ARGUMENT"
// (the argument is optional; text before the first such line belongs to a part without a name).
//
//   @getAuth/index
//   {"success": true, ...}
//   @campaign/viewMoreapps
//   {"total": 1, "games": [...]}
//
// Real answers and files keep their lines as they are; only a line that starts with "@" starts a part.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../fuzz-support/FuzzSetup.h"
#include "platform/assets/Library.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

namespace promo_fuzz {

using fuzz_setup::assetLibrary;
using fuzz_setup::storageInMemory;

struct Part {
    std::string name, argument, body;
};

// One frame of the screen: the stage drawn whole, filters and all, at half its size (a quarter of
// the time, which the fuzzer spends on more inputs).
inline void drawStage(const platform::Stage& stage) {
    platform::BitmapData frame(stage.stageWidth() / 2, stage.stageHeight() / 2, false);
    platform::Renderer::Options half;
    half.matrix.a = half.matrix.d = 0.5;
    platform::Renderer::renderTo(frame, stage, half);
}

// A part's body runs from after its header line to the line break before the next header line
// (or to the end of the input).
inline std::vector<Part> splitParts(std::string_view input) {
    std::vector<Part> parts;
    Part current;
    std::size_t bodyStart = 0, at = 0;
    auto close = [&](std::size_t bodyEnd) {
        current.body = std::string(input.substr(bodyStart, bodyEnd > bodyStart ? bodyEnd - bodyStart : 0));
        if (!current.name.empty() || !current.body.empty()) parts.push_back(std::move(current));
        current = {};
    };
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        if (input[at] == '@') {
            close(at == 0 ? 0 : at - 1);
            std::string_view line = input.substr(at + 1, end - at - 1);
            std::size_t space = line.find(' ');
            current.name = std::string(line.substr(0, space));
            if (space != std::string_view::npos) current.argument = std::string(line.substr(space + 1));
            bodyStart = std::min(end + 1, input.size());
        }
        at = end + 1;
    }
    close(input.size());
    return parts;
}

}  // namespace promo_fuzz
