#include "platform/audio/wav_recorder.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/log.h"

namespace sk {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 4;
constexpr uint16_t kFormatFloat = 3;  // WAVE_FORMAT_IEEE_FLOAT
// The RIFF sizes are 32-bit: a longer recording keeps its first 4 GB.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - 64;

void put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

WavRecorder::WavRecorder(const std::string& path, int sampleRate) : path_(path), rate_(sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    logError("audio: cannot write the recording '", path, "': ", std::strerror(errno));
    return;
  }
  header();
}

WavRecorder::~WavRecorder() {
  close();
}

// A canonical 44-byte header (fmt chunk of 16 bytes; players take float in it without the
// extensible form); the sizes are filled in again at close.
void WavRecorder::header() {
  unsigned char h[44] = {};
  const uint64_t bytes = frames_ * kChannels * kBytesPerSample;
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, static_cast<uint32_t>(36 + bytes));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, kFormatFloat);
  put16(h + 22, kChannels);
  put32(h + 24, static_cast<uint32_t>(rate_));
  put32(h + 28, static_cast<uint32_t>(rate_ * kChannels * kBytesPerSample));
  put16(h + 32, kChannels * kBytesPerSample);
  put16(h + 34, 8 * kBytesPerSample);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, static_cast<uint32_t>(bytes));
  std::fwrite(h, 1, sizeof h, file_);
}

void WavRecorder::write(const float* samples, size_t frames) {
  if (!file_ || failed_) return;
  if ((frames_ + frames) * kChannels * kBytesPerSample > kMaxDataBytes) return;
  // Little-endian floats on every machine the game runs on (x86-64, arm64).
  if (std::fwrite(samples, sizeof(float) * kChannels, frames, file_) != frames) {
    logError("audio: writing the recording '", path_, "' failed: ", std::strerror(errno));
    failed_ = true;
    return;
  }
  frames_ += frames;
}

void WavRecorder::close() {
  if (!file_) return;
  if (std::fseek(file_, 0, SEEK_SET) == 0) header();
  if (std::fclose(file_) != 0 || failed_)
    logError("audio: the recording '", path_, "' is incomplete");
  else
    logInfo("audio: recorded ", static_cast<double>(frames_) / rate_, " s to ", path_);
  file_ = nullptr;
}

}  // namespace sk
