/*
 * Writes each line to stderr if its level reaches the threshold, and passes it to the registered
 * sinks whatever its level.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <vector>

namespace sk {
namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

// Built on first use, so a sink can be added even during another file's static initialization.
std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> s;
  return s;
}
int nextSinkId = 1;
LogLevel threshold = LogLevel::Info;

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void logLine(LogLevel level, const std::string& line) {
  // Levels compare in enum order: at the Info threshold Debug is dropped and Warning is printed.
  if (level >= threshold) std::fprintf(stderr, "skidline %s: %s\n", levelName(level), line.c_str());
  // Copy: a sink may remove itself.
  auto copy = sinks();
  // Sinks added or removed during this loop take effect from the next line on.
  for (auto& s : copy) s.sink(level, line);
}

int addLogSink(LogSink sink) {
  int id = nextSinkId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void removeLogSink(int id) {
  auto& s = sinks();
  std::erase_if(s, [id](const SinkEntry& e) { return e.id == id; });
}

void setLogThreshold(LogLevel level) {
  threshold = level;
}

}  // namespace sk
