/*
 * Holds the building blocks of the sound tools: second-order filters, an oscillator, level and
 * fade helpers, a measuring routine and the WAV and Ogg Vorbis writers. Signals are arrays of
 * samples, changed in place or returned as new ones; the rate travels separately and must stay the
 * same from rendering to writing. Filters and oscillators carry state from one sample to the next,
 * so samples have to pass through them in time order.
 */
#include "synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>

namespace soundgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad f;
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
  return f;
}

}  // namespace

// The coefficients give gain 1 at 0 Hz: b sums to 2 * (1 - c) and so does a. hz must lie between 0
// and half the rate, or alpha is not positive and the filter does not settle.
Biquad Biquad::lowpass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highpass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandpass(double hz, double q, double rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Signal loopFiltered(const Signal& x, Biquad f) {
  // This pass only brings the filter's state to what it is at the end of the loop; without it the
  // output would start from silence and could click at the loop point.
  for (double v : x) f(v);
  Signal y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = f(x[i]);
  return y;
}

double sawStep(double& phase, double inc) {
  double t = phase;
  double v = 2 * t - 1;
  // PolyBLEP: round off the jump over one sample either side of it.
  if (t < inc) {
    // At phase 0 the plain saw is -1 and the correction lifts it to 0, halfway across the jump; at
    // u = 1 it has faded out.
    double u = t / inc;
    v -= u + u - u * u - 1;
  } else if (t > 1 - inc) {
    double u = (t - 1) / inc;
    v -= u * u + u + u + 1;
  }
  phase += inc;
  if (phase >= 1) phase -= 1;
  return v;
}

double midiHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void scaleToPeak(Signal& x, double peak) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double& v : x) v *= peak / m;
}

void fade(Signal& x, size_t from, size_t to, bool in) {
  to = std::min(to, x.size());
  for (size_t i = from; i < to; ++i) {
    double t = double(i - from) / double(to - from);
    // Raised cosine: 0.5 in the middle and flat at both ends, so that the level turns without a
    // corner.
    double g = 0.5 - 0.5 * std::cos(kPi * (in ? t : 1 - t));
    x[i] *= g;
  }
  if (!in)
    for (size_t i = to; i < x.size(); ++i) x[i] = 0;
}

Measures measure(const Signal& x, int rate) {
  Measures m;
  if (x.empty()) return m;
  m.seconds = double(x.size()) / rate;
  double peak = 0, sum = 0;
  for (double v : x) {
    peak = std::max(peak, std::fabs(v));
    sum += v * v;
  }
  m.peakDb = 20 * std::log10(std::max(peak, 1e-9));
  // Mean square is a power, hence 10 and not 20; both floors come to -180 dB.
  m.rmsDb = 10 * std::log10(std::max(sum / double(x.size()), 1e-18));

  // A plain DFT of the first second, every 2 Hz.
  size_t n = std::min<size_t>(x.size(), static_cast<size_t>(rate));
  double best = 0;
  for (double hz = 20; hz <= 4000; hz += 2) {
    std::complex<double> acc = 0;
    // Turning w by a fixed step replaces a sine and cosine per sample, which counts with 1991
    // frequencies over up to a second of sound.
    std::complex<double> step = std::polar(1.0, -2 * kPi * hz / rate), w = 1;
    for (size_t i = 0; i < n; ++i) {
      acc += x[i] * w;
      w *= step;
    }
    if (std::abs(acc) > best) {
      best = std::abs(acc);
      m.strongestHz = hz;
    }
  }

  // Where the step across the loop point ranks among all steps: a click would top them.
  double seam = std::fabs(x.front() - x.back());
  size_t below = 0;
  for (size_t i = 1; i < x.size(); ++i) below += std::fabs(x[i] - x[i - 1]) < seam;
  m.seamRank = 100.0 * double(below) / double(x.size() - 1);
  return m;
}

bool writeWav(const std::string& path, const Signal& x, int channels, int rate) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  uint32_t bytes = static_cast<uint32_t>(x.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // 36 covers the WAVE tag, the format chunk (8 + 16) and the data chunk's own 8; 33075 mono
  // samples give 66150 data bytes and 66186 here.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (double v : x) {
    long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
    u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  // fclose writes out what is still buffered, so a full disk may show up only here.
  return std::fclose(f) == 0;
}

bool writeOgg(const std::string& path, const Signal& left, const Signal& right, int rate,
              float quality, int serial, const std::string& title) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ARTIST", "Skidline soundgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  // A Vorbis stream opens with these three packets in this order; flushing them makes the audio
  // start on a new page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  auto writePage = [&] {
    std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f);
    std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f);
  };
  while (ogg_stream_flush(&os, &og)) writePage();

  const size_t chunk = 1024;
  const size_t frames = std::min(left.size(), right.size());
  bool eos = false, ended = false;
  for (size_t pos = 0; !eos;) {
    size_t n = std::min(chunk, frames - pos);
    if (n == 0) {
      if (ended) break;
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
      ended = true;
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        buf[0][i] = static_cast<float>(left[pos + i]);
        buf[1][i] = static_cast<float>(right[pos + i]);
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    // The encoder cuts its own blocks, so a chunk can yield none or several; they are drained
    // before more input goes in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          writePage();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Undone in reverse: vb depends on vd and vd on vi, so vi goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fclose(f) == 0;
}

}  // namespace soundgen
