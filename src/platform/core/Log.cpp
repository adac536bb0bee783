#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

namespace {
LogSink& sink() {
    static LogSink s = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return s;
}
}  // namespace

void log(const std::string& line) {
    if (sink()) sink()(line);
}

LogSink setLogSink(LogSink s) {
    LogSink old = sink();
    sink() = std::move(s);
    return old;
}

}  // namespace platform
