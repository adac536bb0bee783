#pragma once
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace platform {

// A library opened by name when it is first needed rather than by the loader before main(), which
// would load it, and every library it brings, before the first frame. Its functions are bound by
// symbol into a table typed by the library's own header:
//
//   SharedLibrary so;
//   if (!so.open("libfoo.so.1", why)) return nullptr;
//   so.bind(table.init, "foo_init");
//   if (!so.missing().empty()) { why = "it has no " + so.missing(); so.close(); return nullptr; }
//
// The library stays open for the life of the process unless closed: the functions bound point into it.
class SharedLibrary {
public:
    // False, with what the loader said in `why`, when the library cannot be opened.
    bool open(const std::string& name, std::string& why) {
        handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) return true;
        const char* err = dlerror();
        why = err ? err : "not found";
        return false;
    }

    template <class Fn>
    void bind(Fn& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<Fn>>(dlsym(handle_, symbol));
        if (!fn && missing_.empty()) missing_ = symbol;
    }

    // The first symbol a bind did not find; empty while every one was found.
    const std::string& missing() const { return missing_; }

    void close() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }

private:
    void* handle_ = nullptr;
    std::string missing_;
};

}  // namespace platform
