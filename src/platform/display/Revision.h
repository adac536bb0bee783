#pragma once
#include <cstdint>

namespace platform {

// A process-wide increasing number: identities and content revisions drawn from it never repeat,
// so a cache keyed by them cannot mistake a new object for a freed one at the same address.
std::uint64_t nextRevision();

}  // namespace platform
