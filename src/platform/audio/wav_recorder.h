// Writes what the loopback mixer mixes to a WAV file as it goes (32-bit float, stereo), so that
// a whole headless run can be listened to and measured afterwards. Float keeps what a 16-bit
// file would clip: a sample beyond ±1 is in the file as it was mixed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sk {

class WavRecorder {
 public:
  // Opens path for writing; ok() tells whether that worked (the reason is logged).
  WavRecorder(const std::string& path, int sampleRate);
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  bool ok() const { return file_ != nullptr; }
  // frames stereo sample frames, interleaved.
  void write(const float* samples, size_t frames);
  // Writes the header's sizes and closes the file; later writes are dropped.
  void close();
  uint64_t framesWritten() const { return frames_; }

 private:
  void header();

  std::string path_;
  std::FILE* file_ = nullptr;
  int rate_;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace sk
