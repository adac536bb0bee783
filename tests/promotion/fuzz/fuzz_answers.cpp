// libFuzzer target of the promotion service's answers (AnswerRun.h): whatever the service answers,
// the client reads it, shows its surfaces and takes presses without a crash, a hang or unbounded
// memory. New findings go to corpus-answers/, which test_promotion replays.
#include <cstddef>
#include <cstdint>

#include "AnswerRun.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    promo_fuzz::storageInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto quiet = platform::setLogSink(nullptr);  // every refused answer is logged
    promo_fuzz::runAnswers({reinterpret_cast<const char*>(data), size});
    return 0;
}
