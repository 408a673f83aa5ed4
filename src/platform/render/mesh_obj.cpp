// Wavefront OBJ files, which are right-handed: z is mirrored and the winding turned around. A
// vertex may carry a colour after its position (`v x y z r g b`, 0..1): the baked shading of the
// game's generated scenery.
#include <charconv>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/render/mesh_gen.h"

namespace sk {
namespace {

// "7", "7/2", "7//3" or "7/2/3"; negative numbers count back from the end.
bool parseRef(const std::string& s, int counts[3], int out[3]) {
  out[0] = out[1] = out[2] = -1;
  size_t start = 0;
  for (int k = 0; k < 3 && start <= s.size(); ++k) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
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

}  // namespace

std::shared_ptr<MeshData> parseObj(const std::string& text, std::string& err) {
  std::vector<Vec3> v, vn;
  std::vector<Vec2> vt;
  std::vector<Color> vc;  // one per v, or none
  auto m = std::make_shared<MeshData>();
  m->submeshes.emplace_back();
  std::map<std::tuple<int, int, int>, uint32_t> unique;
  bool anyNormals = false;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    if (!(ls >> tag) || tag[0] == '#') continue;
    if (tag == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z))
        return err = "line " + std::to_string(lineNo) + ": bad vertex", nullptr;
      v.push_back({p.x, p.y, -p.z});
      Color c{1, 1, 1, 1};
      if (ls >> c.r) {
        if (!(ls >> c.g >> c.b))
          return err = "line " + std::to_string(lineNo) + ": bad vertex colour", nullptr;
        if (vc.size() + 1 < v.size()) vc.resize(v.size() - 1, Color{1, 1, 1, 1});
        vc.push_back(c);
      } else if (!vc.empty()) {
        vc.push_back(c);
      }
    } else if (tag == "vn") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z))
        return err = "line " + std::to_string(lineNo) + ": bad normal", nullptr;
      vn.push_back({p.x, p.y, -p.z});
    } else if (tag == "vt") {
      Vec2 p;
      if (!(ls >> p.x >> p.y)) return err = "line " + std::to_string(lineNo) + ": bad uv", nullptr;
      vt.push_back(p);
    } else if (tag == "usemtl" || tag == "g" || tag == "o") {
      if (!m->submeshes.back().empty()) m->submeshes.emplace_back();
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string ref;
      int counts[3] = {static_cast<int>(v.size()), static_cast<int>(vt.size()),
                       static_cast<int>(vn.size())};
      while (ls >> ref) {
        int idx[3];
        if (!parseRef(ref, counts, idx))
          return err = "line " + std::to_string(lineNo) + ": bad face index '" + ref + "'", nullptr;
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        auto it = unique.find(key);
        if (it == unique.end()) {
          m->positions.push_back(v[idx[0]]);
          if (!vc.empty()) {
            m->colors.resize(m->positions.size() - 1, Color{1, 1, 1, 1});
            m->colors.push_back(size_t(idx[0]) < vc.size() ? vc[idx[0]] : Color{1, 1, 1, 1});
          }
          m->uvs.push_back(idx[1] >= 0 ? vt[idx[1]] : Vec2(0));
          m->normals.push_back(idx[2] >= 0 ? vn[idx[2]] : Vec3(0, 1, 0));
          anyNormals |= idx[2] >= 0;
          it = unique.emplace(key, static_cast<uint32_t>(m->positions.size() - 1)).first;
        }
        face.push_back(it->second);
      }
      if (face.size() < 3)
        return err = "line " + std::to_string(lineNo) + ": face with fewer than 3 corners", nullptr;
      for (size_t i = 1; i + 1 < face.size(); ++i)
        m->submeshes.back().insert(m->submeshes.back().end(), {face[0], face[i + 1], face[i]});
    }
  }
  if (m->submeshes.size() > 1 && m->submeshes.back().empty()) m->submeshes.pop_back();
  if (m->positions.empty()) return err = "no faces", nullptr;
  if (!m->colors.empty()) m->colors.resize(m->positions.size(), Color{1, 1, 1, 1});
  if (!anyNormals) m->computeNormals();
  ++m->version;
  return m;
}

}  // namespace sk
