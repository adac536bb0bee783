#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The development log: plain lines, never shown to the player or stored. Tests capture it.
void log(const std::string& line);
// Replaces where lines go (stderr by default); returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

// Keeps every line logged while it lives (tests look at what was logged), then puts the previous
// sink back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Whether a line holds `part` / a line is exactly `line`.
    bool contains(const std::string& part) const;
    bool hasLine(const std::string& line) const;
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

}  // namespace platform
