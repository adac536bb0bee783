#pragma once
#include <functional>
#include <string>

namespace platform {

// The development log: plain lines, never shown to the player or stored. Tests capture it.
void log(const std::string& line);
// Replaces where lines go (stderr by default); returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

}  // namespace platform
