// Collects log lines while it lives, for tests that expect a clear line for bad input.
#pragma once

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace sk::test {

class LogCapture {
 public:
  LogCapture() {
    id_ = addLogSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
  }
  ~LogCapture() { removeLogSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int count(const std::string& part) const {
    int n = 0;
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

}  // namespace sk::test
