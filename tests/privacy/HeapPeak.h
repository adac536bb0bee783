#pragma once
// The peak of heap bytes in use while a piece of code runs, through the sanitizer allocator's hooks
// (the debug build runs under AddressSanitizer). Elsewhere it cannot measure: available() is false.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define COSY_HEAP_HOOKS 1
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace heap_peak {

inline std::atomic<long long> inUse{0}, peak{0};

#ifdef COSY_HEAP_HOOKS
inline void onMalloc(const volatile void*, std::size_t size) {
    long long now = inUse += static_cast<long long>(size);
    long long p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
}
inline void onFree(const volatile void* ptr) {
    inUse -= static_cast<long long>(__sanitizer_get_allocated_size(ptr));
}
#endif

inline bool available() {
#ifdef COSY_HEAP_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

// Bytes by which the heap in use rose above its level at the call, at most, while `fn` ran.
inline long long during(const std::function<void()>& fn) {
    long long base = inUse.load();
    peak = base;
    fn();
    return peak.load() - base;
}

}  // namespace heap_peak
