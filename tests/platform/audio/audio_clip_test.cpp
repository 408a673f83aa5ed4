// Decoding sound files, and what a broken one does to the game: a log line and silence.
#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "platform/core/log.h"

namespace sk::test {
namespace {

// Builds sound files in memory for decodeClip and writes broken ones to disk for loadClip. put16,
// put32 and tag append the fields, and wav() lays them out from a WavFormat, so a test can spoil
// one thing by changing a field or cutting bytes off the end. Refused bytes give a null clip and a
// reason; the loader turns that into one error line naming the path, and a source given the null
// clip stays silent.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xff);
  b.push_back(v >> 8);
}
// Low half first, as WAV is little-endian: 0x12345678 becomes 78 56 34 12.
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

struct WavFormat {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 22050;
  std::vector<uint8_t> data;
  bool junkChunk = false;  // an odd-sized chunk the reader must step over
  int64_t claimData = -1;  // a data size that differs from the bytes there
};

std::vector<uint8_t> wav(const WavFormat& w) {
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  put32(b, 0);  // readers do not need the RIFF size
  tag(b, "WAVE");
  if (w.junkChunk) {
    tag(b, "LIST");
    // The size says 3 but four bytes follow: RIFF pads odd chunks to an even length without
    // counting the pad. A reader that skips only 3 looks for "fmt " one byte too early.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, w.format);
  put16(b, w.channels);
  put32(b, w.rate);
  // Bytes per second, then bytes per frame: 22050 * 1 * 16 / 8 = 44100 and 2 for the defaults.
  put32(b, w.rate * w.channels * w.bits / 8);
  put16(b, static_cast<uint16_t>(w.channels * w.bits / 8));
  put16(b, w.bits);
  tag(b, "data");
  put32(b, static_cast<uint32_t>(w.claimData >= 0 ? w.claimData : int64_t(w.data.size())));
  b.insert(b.end(), w.data.begin(), w.data.end());
  return b;
}

TEST(AudioClipDecode, PcmWavOfEightAndSixteenBits) {
  WavFormat mono16;
  // Sample i holds i * 10, so sample 3 reading 30 shows that decoding began at the right byte.
  // 2205 samples at 22050 Hz last 0.1 s.
  for (int i = 0; i < 2205; ++i) put16(mono16.data, static_cast<uint16_t>(i * 10));
  mono16.junkChunk = true;
  std::string err;
  auto a = decodeClip(wav(mono16), err);
  ASSERT_TRUE(a) << err;
  EXPECT_EQ(a->channels(), 1);
  EXPECT_EQ(a->sampleRate(), 22050);
  EXPECT_FLOAT_EQ(a->length(), 0.1f);
  EXPECT_EQ(a->samples()[3], 30);

  WavFormat stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.rate = 8000;
  // Eight-bit WAV samples are unsigned around 128, so 128 becomes 0, 255 becomes 127 << 8 and 0
  // becomes -128 << 8. Four bytes in two channels are two frames.
  stereo8.data = {128, 255, 0, 128};
  auto b = decodeClip(wav(stereo8), err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->frames(), 2u);
  EXPECT_EQ(b->samples(), (std::vector<int16_t>{0, 127 << 8, -128 << 8, 0}));
}

TEST(AudioClipDecode, BrokenFilesAreRefusedWithAReason) {
  WavFormat ok;
  ok.data.assign(100, 0);
  auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
  };
  WavFormat floatFmt = ok;
  floatFmt.format = 3;
  floatFmt.bits = 32;
  WavFormat bits24 = ok;
  bits24.bits = 24;
  WavFormat channels6 = ok;
  channels6.channels = 6;
  // 12 bytes of RIFF header and 24 of format chunk make 36, so the file ends just before "data". A
  // cut at 24 stops four bytes into the format fields.
  std::vector<uint8_t> noData = cut(wav(ok), 36);
  std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
  std::vector<uint8_t> random;
  for (int i = 0; i < 500; ++i) random.push_back(static_cast<uint8_t>(i * 37 + 11));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"random bytes", random},
      {"RIFF without WAVE", cut(wav(ok), 8)},
      {"float samples", wav(floatFmt)},
      {"24-bit samples", wav(bits24)},
      {"six channels", wav(channels6)},
      {"no data chunk", noData},
      {"cut inside the format chunk", cut(wav(ok), 24)},
      {"Ogg page of garbage", ogg},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    EXPECT_EQ(decodeClip(c.bytes, err), nullptr);
    EXPECT_FALSE(err.empty());
  }
}

TEST(AudioClipDecode, ATruncatedDataChunkPlaysWhatIsThere) {
  WavFormat w;
  w.data.assign(400, 0);
  // Claims 1 GiB where 400 bytes exist; at two bytes a frame, 200 frames are left to play.
  w.claimData = 1 << 30;
  std::string err;
  auto c = decodeClip(wav(w), err);
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->frames(), 200u);
}

class BrokenSoundFile : public AudioSceneTest {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("skidline_sounds_" + std::to_string(getpid()));
  void SetUp() override {
    AudioSceneTest::SetUp();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    AudioSceneTest::TearDown();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(BrokenSoundFile, GivesOneLogLineAndSilence) {
  auto bad = dir / "engine.wav";
  std::ofstream(bad, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
  auto unreadable = dir / "locked.ogg";
  // Four bytes are no complete Ogg file, so loading fails even for a user such as root, whom the
  // permissions do not stop.
  std::ofstream(unreadable, std::ios::binary) << "OggS";
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  for (auto path : {bad.string(), unreadable.string(), (dir / "missing").string()}) {
    SCOPED_TRACE(path);
    std::vector<std::string> errors;
    int sink = addLogSink([&](LogLevel l, const std::string& s) {
      if (l == LogLevel::Error) errors.push_back(s);
    });
    auto clip = loadClip(path);
    // The sink refers to errors, which lives only for this pass, so it goes before any check can
    // leave the test early.
    removeLogSink(sink);
    EXPECT_EQ(clip, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos);

    AudioSource& s = source(clip);
    s.play();  // a warning, nothing plays
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(rms(record(0.1)), 1e-6);
  }
  // The field of a scene file goes through the same loader.
  std::string err;
  AssetRef<AudioClip> field;
  EXPECT_FALSE(typeOf<AssetRef<AudioClip>>().setAsset(&field, bad.string(), err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace sk::test
