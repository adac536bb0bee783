#pragma once
#include <array>
#include <cstdint>

namespace platform {

// Running totals of the kinds of work that can cost more than a frame's share, so that a benchmark
// can say what a slow frame spent its time on. Kept per thread: the game thread's totals are what
// its frames waited for (rasters and decodes made on helper threads are not in them); work nested
// in other work counts in both kinds.
class WorkTally {
public:
    enum Kind { SvgParse, ArtMeasure, ArtRaster, HitMask, FinishedPicture, PictureDecode, kKinds };
    struct Totals {
        std::array<std::uint64_t, kKinds> count{};
        std::array<double, kKinds> us{};
    };
    static const char* name(Kind k);
    // The calling thread's.
    static Totals totals();

    // Adds the time from its making to its end to `kind`.
    class Scope {
    public:
        explicit Scope(Kind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Kind kind_;
        std::int64_t startNs_;
    };
};

}  // namespace platform
