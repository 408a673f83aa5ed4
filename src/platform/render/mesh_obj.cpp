// Wavefront OBJ files, which are right-handed: z is mirrored and the winding turned around. A
// vertex may carry a colour after its position (`v x y z r g b`, 0..1): the baked shading of the
// game's generated scenery. The text is read in place, word by word: the scenery's meshes hold
// millions of numbers, and a stream per line cost most of a scene's loading.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/number_text.h"
#include "platform/render/mesh_gen.h"

namespace sk {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A line's words, split at blanks as a stream splits them.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  bool next(std::string_view& word) {
    size_t b = 0;
    while (b < rest_.size() && isBlank(rest_[b])) ++b;
    size_t e = b;
    while (e < rest_.size() && !isBlank(rest_[e])) ++e;
    word = rest_.substr(b, e - b);
    rest_.remove_prefix(e);
    return !word.empty();
  }
  bool floats(float* out, int n) {
    std::string_view w;
    for (int i = 0; i < n; ++i)
      if (!next(w) || !readFloat(w, out[i])) return false;
    return true;
  }

 private:
  std::string_view rest_;
};

// "7", "7/2", "7//3" or "7/2/3"; negative numbers count back from the end.
bool parseRef(std::string_view s, const int counts[3], int out[3]) {
  out[0] = out[1] = out[2] = -1;
  size_t start = 0;
  for (int k = 0; k < 3 && start <= s.size(); ++k) {
    size_t end = s.find('/', start);
    if (end == std::string_view::npos) end = s.size();
    if (end > start) {
      int v = 0;
      auto r = std::from_chars(s.data() + start, s.data() + end, v);
      if (r.ec != std::errc() || v == 0) return false;
      out[k] = v > 0 ? v - 1 : counts[k] + v;
      if (out[k] < 0 || out[k] >= counts[k]) return false;
    }
    start = end + 1;
    if (end == s.size()) break;
  }
  return out[0] >= 0;
}

struct Corner {
  int v, vt, vn;
  bool operator==(const Corner& o) const { return v == o.v && vt == o.vt && vn == o.vn; }
};
struct CornerHash {
  size_t operator()(const Corner& c) const {
    uint64_t h = static_cast<uint32_t>(c.v) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(c.vt)) << 32 | static_cast<uint32_t>(c.vn)) +
         0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// What a file has declared so far, and the mesh its faces make.
struct ObjReader {
  std::vector<Vec3> v, vn;
  std::vector<Vec2> vt;
  std::vector<Color> vc;  // one per v, or none
  std::shared_ptr<MeshData> m = std::make_shared<MeshData>();
  std::unordered_map<Corner, uint32_t, CornerHash> unique;
  std::vector<uint32_t> face;
  bool anyNormals = false;
  std::string_view badRef;

  const char* line(std::string_view text);
  const char* vertex(Words& w);
  const char* faceLine(Words& w);
  uint32_t corner(const Corner& c);
};

// The error of a bad line, or nullptr.
const char* ObjReader::line(std::string_view text) {
  Words w(text);
  std::string_view tag;
  if (!w.next(tag) || tag[0] == '#') return nullptr;
  if (tag == "v") return vertex(w);
  if (tag == "vn") {
    float p[3];
    if (!w.floats(p, 3)) return "bad normal";
    vn.push_back({p[0], p[1], -p[2]});
  } else if (tag == "vt") {
    float p[2];
    if (!w.floats(p, 2)) return "bad uv";
    vt.push_back({p[0], p[1]});
  } else if (tag == "usemtl" || tag == "g" || tag == "o") {
    if (!m->submeshes.back().empty()) m->submeshes.emplace_back();
  } else if (tag == "f") {
    return faceLine(w);
  }
  return nullptr;
}

const char* ObjReader::vertex(Words& w) {
  float p[3];
  if (!w.floats(p, 3)) return "bad vertex";
  v.push_back({p[0], p[1], -p[2]});
  float rgb[3];
  std::string_view word;
  if (w.next(word) && readFloat(word, rgb[0])) {
    if (!w.floats(rgb + 1, 2)) return "bad vertex colour";
    if (vc.size() + 1 < v.size()) vc.resize(v.size() - 1, Color{1, 1, 1, 1});
    vc.push_back(Color{rgb[0], rgb[1], rgb[2], 1});
  } else if (!vc.empty()) {
    vc.push_back(Color{1, 1, 1, 1});
  }
  return nullptr;
}

uint32_t ObjReader::corner(const Corner& c) {
  auto [it, added] = unique.try_emplace(c, static_cast<uint32_t>(m->positions.size()));
  if (!added) return it->second;
  m->positions.push_back(v[c.v]);
  if (!vc.empty()) {
    m->colors.resize(m->positions.size() - 1, Color{1, 1, 1, 1});
    m->colors.push_back(size_t(c.v) < vc.size() ? vc[c.v] : Color{1, 1, 1, 1});
  }
  m->uvs.push_back(c.vt >= 0 ? vt[c.vt] : Vec2(0));
  m->normals.push_back(c.vn >= 0 ? vn[c.vn] : Vec3(0, 1, 0));
  anyNormals |= c.vn >= 0;
  return it->second;
}

const char* ObjReader::faceLine(Words& w) {
  face.clear();
  int counts[3] = {static_cast<int>(v.size()), static_cast<int>(vt.size()),
                   static_cast<int>(vn.size())};
  std::string_view ref;
  while (w.next(ref)) {
    int idx[3];
    if (!parseRef(ref, counts, idx)) {
      badRef = ref;
      return "bad face index";
    }
    face.push_back(corner({idx[0], idx[1], idx[2]}));
  }
  if (face.size() < 3) return "face with fewer than 3 corners";
  auto& tris = m->submeshes.back();
  for (size_t i = 1; i + 1 < face.size(); ++i)
    tris.insert(tris.end(), {face[0], face[i + 1], face[i]});
  return nullptr;
}

}  // namespace

std::shared_ptr<MeshData> parseObj(const std::string& text, std::string& err) {
  ObjReader r;
  auto& m = r.m;
  m->submeshes.emplace_back();
  std::string_view rest(text);
  for (int lineNo = 1; !rest.empty(); ++lineNo) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (const char* bad = r.line(line)) {
      err = "line " + std::to_string(lineNo) + ": " + bad;
      if (!r.badRef.empty()) err += " '" + std::string(r.badRef) + "'";
      return nullptr;
    }
  }
  if (m->submeshes.size() > 1 && m->submeshes.back().empty()) m->submeshes.pop_back();
  if (m->positions.empty()) return err = "no faces", nullptr;
  if (!m->colors.empty()) m->colors.resize(m->positions.size(), Color{1, 1, 1, 1});
  if (!r.anyNormals) m->computeNormals();
  ++m->version;
  return m;
}

}  // namespace sk
