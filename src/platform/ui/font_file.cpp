/*
 * Reads a font file into memory and checks its structure before handing it on. readFontFile()
 * limits the size, loads the bytes and passes them to checkFontData(), which walks the table
 * directory; the first failure ends the work with a reason in why.
 */
#include "platform/ui/font_file.h"

#include <cstring>
#include <fstream>

namespace sk {
namespace {

// 33554432 bytes, or 32 MiB.
constexpr size_t kMaxFontBytes = 32u << 20;

// Each byte is widened before the shift, so a high first byte cannot run into the sign bit of an
// int.
uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

bool readFontFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
  // Opened at the end so that tellg() gives the size.
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    why = "cannot open '" + path + "'";
    return false;
  }
  std::streamoff n = f.tellg();
  // tellg() reports failure as -1, so the sign is tested before the cast to an unsigned type.
  if (n <= 0 || static_cast<size_t>(n) > kMaxFontBytes) {
    why = "'" + path + "' is empty or too large for a font";
    return false;
  }
  out.resize(static_cast<size_t>(n));
  f.seekg(0);
  if (!f.read(reinterpret_cast<char*>(out.data()), n)) {
    why = "cannot read '" + path + "'";
    return false;
  }
  if (!checkFontData(out, why)) {
    // checkFontData() words its reason to follow a file name. The bytes stay in out on this
    // failure, so the caller must go by the result.
    why = "'" + path + "' " + why;
    return false;
  }
  return true;
}

bool checkFontData(const std::vector<uint8_t>& d, std::string& why) {
  if (d.size() < 12) {
    why = "is too short to be a font";
    return false;
  }
  uint32_t version = be32(d.data());
  if (version != 0x00010000u && version != 0x74727565u /* true */) {
    why = "is not a TrueType font";
    return false;
  }
  size_t tables = be16(d.data() + 4);
  // A 12-byte header and 16 bytes for each table: ten tables need at least 172 bytes.
  if (tables == 0 || 12 + tables * 16 > d.size()) {
    why = "has a broken table directory";
    return false;
  }
  const char* needed[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
  bool found[7] = {};
  for (size_t i = 0; i < tables; ++i) {
    const uint8_t* rec = d.data() + 12 + i * 16;
    // 64-bit, so the sum below cannot wrap: in 32 bits 0xFFFFFFF0 + 0x20 would become 0x10 and
    // pass.
    uint64_t offset = be32(rec + 8), length = be32(rec + 12);
    if (offset + length > d.size()) {
      why = "is truncated (table " + std::string(reinterpret_cast<const char*>(rec), 4) +
            " runs past the end)";
      return false;
    }
    for (int k = 0; k < 7; ++k)
      if (std::memcmp(rec, needed[k], 4) == 0) found[k] = true;
  }
  for (int k = 0; k < 7; ++k)
    if (!found[k]) {
      why = std::string("has no '") + needed[k] + "' table";
      return false;
    }
  return true;
}

}  // namespace sk
