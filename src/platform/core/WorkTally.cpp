#include "platform/core/WorkTally.h"

#include <chrono>

namespace platform {

namespace {
thread_local WorkTally::Totals t_totals;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

const char* WorkTally::name(Kind k) {
    switch (k) {
        case SvgParse: return "art parsed";
        case ArtMeasure: return "art measured";
        case ArtRaster: return "art rastered";
        case HitMask: return "hit masks drawn";
        case FinishedPicture: return "filtered or kept pictures made";
        case PictureDecode: return "pictures decoded";
        case kKinds: break;
    }
    return "";
}

WorkTally::Totals WorkTally::totals() {
    return t_totals;
}

WorkTally::Scope::Scope(Kind kind) : kind_(kind), startNs_(nowNs()) {}

WorkTally::Scope::~Scope() {
    ++t_totals.count[kind_];
    t_totals.us[kind_] += (nowNs() - startNs_) / 1000.0;
}

}  // namespace platform
