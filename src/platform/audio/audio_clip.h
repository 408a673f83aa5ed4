// A sound clip: decoded 16-bit PCM, mono or stereo, from a WAV or OGG file under
// assets/sounds/. Asset kind "clip"; scene files name clips by file name without extension.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace sk {

class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "clip";

  // samples interleaved by channel; channels 1 or 2.
  AudioClip(int channels, int sampleRate, std::vector<int16_t> samples);
  // A long Ogg Vorbis stream (music) kept encoded until its samples are first asked for, so
  // that a playlist costs only the songs that play; channels, rate and frames from its headers.
  AudioClip(int channels, int sampleRate, size_t frames, std::vector<uint8_t> ogg);
  ~AudioClip() override;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Sample frames (one sample per channel each).
  size_t frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  // Decodes a kept stream on the first call (and again after releaseDecoded).
  const std::vector<int16_t>& samples() const;
  bool decoded() const { return ogg_.empty() || !samples_.empty(); }
  // A kept stream lets go of its decoded samples once the sound device holds its own copy.
  void releaseDecoded() const;
  bool keptEncoded() const { return !ogg_.empty(); }

 private:
  int channels_;
  int sampleRate_;
  size_t frames_ = 0;
  mutable std::vector<int16_t> samples_;
  std::vector<uint8_t> ogg_;  // a kept stream's encoded bytes
};

// Decodes a WAV (PCM, 8 or 16 bit) or OGG Vorbis file; nullptr with err on any fault.
std::shared_ptr<AudioClip> decodeClipFile(const std::string& path, std::string& err);
std::shared_ptr<AudioClip> decodeClip(const std::vector<uint8_t>& bytes, std::string& err);

// The clip called name through the asset registry (cached): "engine_low_on" finds
// engine_low_on.ogg or .wav in the sounds folder; an absolute path is read as it is.
// A missing or broken file gives nullptr and one log line.
std::shared_ptr<AudioClip> loadClip(const std::string& name);

}  // namespace sk
