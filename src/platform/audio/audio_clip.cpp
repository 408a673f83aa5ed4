/*
 * Decodes WAV and Ogg Vorbis files into 16-bit samples and offers them as assets. A clip holds
 * either its samples or, for a long Ogg stream, the encoded bytes, which samples() decodes on
 * demand and releaseDecoded() lets go again. Loading runs from loadClip through the asset registry
 * to loadClipAsset, which finds the file, and on to decodeClip, which picks the decoder by the
 * first bytes. Decoders return null and fill err on failure, and loadClip logs it.
 */
#include "platform/audio/audio_clip.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_engine.h"
#include "platform/core/assets_folder.h"
#include "platform/core/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace sk {

AudioClip::AudioClip(int channels, int sampleRate, std::vector<int16_t> samples)
    : channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      samples_(std::move(samples)) {
  // Drops an incomplete last frame: 7 stereo samples become 6, which makes 3 frames.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  frames_ = samples_.size() / static_cast<size_t>(channels_);
}

// For a clip that stays encoded. The frame count comes from the caller, so the length is known
// before anything is decoded.
AudioClip::AudioClip(int channels, int sampleRate, size_t frames, std::vector<uint8_t> ogg)
    : channels_(channels == 2 ? 2 : 1),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      frames_(frames),
      ogg_(std::move(ogg)) {}

void AudioClip::releaseDecoded() const {
  // Swapping with an empty vector gives the memory back, which clear() would not. A clip without
  // encoded bytes keeps its samples, as it could not rebuild them.
  if (!ogg_.empty()) std::vector<int16_t>().swap(samples_);
}

// Decodes at the first call and keeps the result until releaseDecoded(), which also invalidates
// the contents behind the returned reference.
const std::vector<int16_t>& AudioClip::samples() const {
  if (ogg_.empty() || !samples_.empty()) return samples_;
  int channels = 0, rate = 0;
  short* out = nullptr;
  int got =
      stb_vorbis_decode_memory(ogg_.data(), static_cast<int>(ogg_.size()), &channels, &rate, &out);
  const size_t want = frames_ * static_cast<size_t>(channels_);
  if (got < 0 || !out || channels != channels_) {
    logError("audio: clip '", name, "' cannot be decoded; it plays as silence");
    // Silence of the full length keeps the sample count in step with frames_, and a filled vector
    // also stops each further call from trying to decode again.
    samples_.assign(want, 0);
  } else {
    // The decoder counts frames, not samples. If 100 stereo frames are expected and 80 arrive, 160
    // samples are copied and the resize fills up to 200; surplus frames are cut.
    samples_.assign(out, out + std::min(want, static_cast<size_t>(got) * channels_));
    samples_.resize(want, 0);  // a stream shorter than its headers said ends in silence
  }
  std::free(out);
  return samples_;
}

AudioClip::~AudioClip() {
  audioClipDestroyed(this);
}

namespace {

uint32_t le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24 does
  // not fit a signed int.
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Walks the RIFF chunks, skipping unknown ones, until the data chunk ends the search. The format
// chunk has to come first, since it says how to read the data.
std::shared_ptr<AudioClip> decodeWav(const std::vector<uint8_t>& b, std::string& err) {
  const size_t n = b.size();
  if (n < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    err = "not a RIFF/WAVE file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= n) {
    const uint8_t* c = b.data() + pos;
    size_t size = le32(c + 4);
    size_t body = pos + 8;
    // Cannot wrap below zero, as the loop condition guarantees that the 8-byte chunk header fits.
    size_t avail = n - body;
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) {
        err = "the format chunk is cut short";
        return nullptr;
      }
      uint16_t format = le16(c + 8);
      // An extensible header keeps the actual format code in the first two bytes of its sub-format
      // field, 24 bytes into the chunk body.
      if (format == kFormatExtensible && size >= 40 && avail >= 40) format = le16(c + 8 + 24);
      channels = le16(c + 10);
      rate = static_cast<int>(le32(c + 12));
      bits = le16(c + 22);
      if (format != kFormatPcm) {
        err = "format " + std::to_string(format) + " is not PCM";
        return nullptr;
      }
      // A rate too large for int turns negative in the cast above and is caught by the lower
      // bound.
      if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 ||
          rate > 192000) {
        err = "unsupported PCM layout (" + std::to_string(channels) + " channels, " +
              std::to_string(bits) + " bit, " + std::to_string(rate) + " Hz)";
        return nullptr;
      }
      haveFmt = true;
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!haveFmt) {
        err = "the data chunk comes before the format chunk";
        return nullptr;
      }
      if (size > avail) {
        logWarning("audio: WAV data chunk claims ", size, " bytes but ", avail,
                   " are there; playing what is there");
        size = avail;
      }
      const uint8_t* d = b.data() + body;
      std::vector<int16_t> s;
      if (bits == 16) {
        s.resize(size / 2);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(le16(d + 2 * i));
      } else {
        s.resize(size);
        // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 255 becomes 32512 and 0
        // becomes -32768.
        for (size_t i = 0; i < size; ++i) s[i] = static_cast<int16_t>((int(d[i]) - 128) << 8);
      }
      return std::make_shared<AudioClip>(channels, rate, std::move(s));
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  err = haveFmt ? "no data chunk" : "no format chunk";
  return nullptr;
}

// Streams longer than this stay encoded until they play.
constexpr double kKeepEncodedSeconds = 20;

// Opens the stream for its headers first. A long mono or stereo stream is kept as encoded bytes;
// everything else, including one that fails to open, goes on to the full decode, which reports the
// errors.
std::shared_ptr<AudioClip> decodeOgg(const std::vector<uint8_t>& b, std::string& err) {
  if (b.size() > static_cast<size_t>(INT32_MAX)) {
    err = "file too large";
    return nullptr;
  }
  int error = 0;
  if (stb_vorbis* v =
          stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr)) {
    stb_vorbis_info info = stb_vorbis_get_info(v);
    unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    // At 44100 Hz the limit is 882000 frames, about 3.5 MB once decoded in stereo. A length of 0
    // cannot size a clip, so such a stream is decoded in full.
    if ((info.channels == 1 || info.channels == 2) && info.sample_rate > 0 && frames > 0 &&
        frames > kKeepEncodedSeconds * info.sample_rate)
      return std::make_shared<AudioClip>(info.channels, static_cast<int>(info.sample_rate), frames,
                                         b);
  }
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames =
      stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &out);
  if (frames < 0 || !out) {
    std::free(out);
    err = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  if (channels < 1 || channels > 2) {
    std::free(out);
    err = std::to_string(channels) + " channels (mono and stereo only)";
    return nullptr;
  }
  std::vector<int16_t> s(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(out);
  return std::make_shared<AudioClip>(channels, rate, std::move(s));
}

}  // namespace

// Goes by content, not by file extension, so an Ogg stream in a file named .wav still plays.
std::shared_ptr<AudioClip> decodeClip(const std::vector<uint8_t>& bytes, std::string& err) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return decodeOgg(bytes, err);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return decodeWav(bytes, err);
  err = bytes.empty() ? "the file is empty" : "neither WAV nor OGG";
  return nullptr;
}

std::shared_ptr<AudioClip> decodeClipFile(const std::string& path, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err = "cannot open '" + path + "'";
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) {
    err = "cannot read '" + path + "'";
    return nullptr;
  }
  auto clip = decodeClip(bytes, err);
  if (!clip) err = "'" + path + "': " + err;
  return clip;
}

namespace {

std::shared_ptr<Asset> loadClipAsset(const std::string& name, std::string& err) {
  namespace fs = std::filesystem;
  fs::path given(name);
  std::vector<fs::path> tries;
  // Relative names are looked up in the sounds folder; absolute paths are taken as they are.
  fs::path base = given.is_absolute() ? given : fs::path(assetPath("sounds")) / given;
  // Without an extension .ogg is tried before .wav. The first file that exists decides: if it
  // cannot be decoded, the other is not tried.
  if (given.has_extension()) {
    tries.push_back(base);
  } else {
    tries.push_back(fs::path(base).concat(".ogg"));
    tries.push_back(fs::path(base).concat(".wav"));
  }
  for (auto& p : tries) {
    std::error_code ec;
    if (fs::exists(p, ec)) return decodeClipFile(p.string(), err);
  }
  err = "no sound file for clip '" + name + "' (looked for " + tries.front().string() +
        (tries.size() > 1 ? " and .wav" : "") + ")";
  return nullptr;
}

[[maybe_unused]] const bool kRegistered = [] {
  assets().registerKind(AudioClip::kAssetKind, loadClipAsset);
  return true;
}();

}  // namespace

// Returns null on failure, after logging it, so callers have to cope with a missing clip.
std::shared_ptr<AudioClip> loadClip(const std::string& name) {
  std::string err;
  auto a = assets().load(AudioClip::kAssetKind, name, err);
  auto clip = std::dynamic_pointer_cast<AudioClip>(a);
  if (!clip) logError("audio: cannot load clip '", name, "': ", err, "; it stays silent");
  return clip;
}

}  // namespace sk
