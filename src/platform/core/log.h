// The debug log. One line per call, to stderr and to any sink a test installs.
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace sk {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void logLine(LogLevel level, const std::string& line);
// Returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Lines below this level are dropped from stderr (sinks still see everything).
void setLogThreshold(LogLevel level);

template <class... A>
std::string concat(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  return s.str();
}

template <class... A>
void logDebug(const A&... a) {
  logLine(LogLevel::Debug, concat(a...));
}
template <class... A>
void logInfo(const A&... a) {
  logLine(LogLevel::Info, concat(a...));
}
template <class... A>
void logWarning(const A&... a) {
  logLine(LogLevel::Warning, concat(a...));
}
template <class... A>
void logError(const A&... a) {
  logLine(LogLevel::Error, concat(a...));
}

}  // namespace sk
