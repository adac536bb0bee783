#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
LogSink& sink() {
    static LogSink s = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return s;
}
// Background work (file writes, picture decodes) logs too: one line at a time reaches the sink.
// Recursive, so that a sink may log.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void log(const std::string& line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) sink()(line);
}

LogSink setLogSink(LogSink s) {
    std::lock_guard lock(sinkMutex());
    LogSink old = sink();
    sink() = std::move(s);
    return old;
}

// lines is declared before previous_, so it exists before the new sink can write to it.
LogCapture::LogCapture() : previous_(setLogSink([this](const std::string& line) { lines.push_back(line); })) {}
LogCapture::~LogCapture() { setLogSink(previous_); }

bool LogCapture::contains(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

bool LogCapture::hasLine(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

}  // namespace platform
