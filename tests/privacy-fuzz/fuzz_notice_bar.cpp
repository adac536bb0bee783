// libFuzzer target of the consent service's notice bar answer (NoticeBarRun.h): whatever it answers,
// the bar is read, laid out and pressed without a crash, a hang or unbounded memory. New findings go
// to corpus-notice-bar/, which test_privacy replays.
#include <cstddef>
#include <cstdint>

#include "NoticeBarRun.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    consent_fuzz::storageInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto quiet = platform::setLogSink(nullptr);  // every refused answer is logged
    consent_fuzz::runNoticeBar({reinterpret_cast<const char*>(data), size});
    return 0;
}
