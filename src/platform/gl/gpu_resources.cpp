// GPU copies of textures, render textures and meshes. Sections, in order:
//   texture names     their GL context's generation, deletion, the render-target pool
//   the context       contextAlive, contextGeneration, setContextAlive
//   filtering         the quality level's trilinear and anisotropic filtering
//   textures          textureFor (upload), releaseTexture
//   render textures   prepareRenderTexture, releaseRenderTexture, readRenderTexture
//   meshes (gl::)     vertex upload, makeTexture, instanceBuffer, meshFor, sweep and drop
#include "platform/render/gpu_resources.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/gl/gl.h"
#include "platform/render/quality.h"

namespace sk {
namespace gpu {
namespace {

bool gAlive = false;
uint32_t gGeneration = 1;
// GL names are only meaningful in the context that made them.
std::unordered_map<uint32_t, uint32_t>& textureGen() {
  static std::unordered_map<uint32_t, uint32_t> m;
  return m;
}

void deleteTextureName(uint32_t& id) {
  if (id && gAlive) {
    auto it = textureGen().find(id);
    if (it != textureGen().end() && it->second == gGeneration) {
      GLuint n = id;
      glDeleteTextures(1, &n);
    }
    textureGen().erase(id);
  }
  id = 0;
}

// GPU storage of released render textures, kept for the next one of the same size and format:
// a mirror makes and releases a texture for every camera in every frame.
struct PooledTarget {
  GLuint tex = 0, fbo = 0, depth = 0;
  int w = 0, h = 0, depthBits = 0;
  bool hdr = false;
  uint32_t generation = 0;
};
constexpr size_t kPoolSize = 4;

std::vector<PooledTarget>& targetPool() {
  static std::vector<PooledTarget> p;
  return p;
}

int depthClass(int bits) {
  return bits > 16 ? 24 : bits > 0 ? 16 : 0;
}

void deleteTarget(const PooledTarget& t) {
  if (!gAlive || t.generation != gGeneration) return;
  GLuint fbo = t.fbo, depth = t.depth, tex = t.tex;
  glDeleteFramebuffers(1, &fbo);
  if (depth) glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &tex);
  textureGen().erase(tex);
}

bool takePooled(RenderTexture& rt, int w, int h) {
  auto& pool = targetPool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if (it->generation != gGeneration || it->w != w || it->h != h || it->hdr != rt.hdr ||
        it->depthBits != depthClass(rt.depthBits))
      continue;
    rt.gpuId = it->tex;
    rt.gpuFbo = it->fbo;
    rt.gpuDepth = it->depth;
    pool.erase(it);
    return true;
  }
  return false;
}

// Names that a context now gone made mean nothing in this one, or another object: a texture
// kept across windows (the asset cache outlives them) is uploaded again instead.
bool forgetStaleNames(Texture& t) {
  if (t.gpuGeneration == gGeneration) return false;
  t.gpuGeneration = gGeneration;
  t.gpuId = 0;
  t.gpuFiltering = -1;
  if (auto* rt = dynamic_cast<RenderTexture*>(&t)) {
    rt->gpuFbo = rt->gpuDepth = 0;
    rt->gpuW = rt->gpuH = 0;
  }
  return true;
}

}  // namespace

bool contextAlive() {
  return gAlive;
}
uint32_t contextGeneration() {
  return gGeneration;
}
void setContextAlive(bool alive) {
  if (gAlive && !alive) {
    for (const PooledTarget& t : targetPool()) deleteTarget(t);
    targetPool().clear();
    ++gGeneration;
    textureGen().clear();
  }
  gAlive = alive;
}

namespace {

// The quality level's texture filtering as one number: trilinear or not, and the anisotropy.
int filteringKey(const QualityLevel& q) {
  return (q.filtering == TextureFiltering::Trilinear ? 1 : 0) | std::clamp(q.anisotropy, 1, 16)
                                                                    << 1;
}

// Mesa's software rasterisers (llvmpipe, softpipe) filter anisotropically by many trilinear taps
// per pixel: 4x made the Ultra frame ten times as long (760 against 83 ms on four cores), where
// a GPU's texture units pay a fraction. They get none unless SKIDLINE_SOFTWARE_ANISOTROPY=1.
bool rendererIs(const char* name) {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r && std::string(r).find(name) != std::string::npos;
}

bool softwareRasteriser() {
  return rendererIs("llvmpipe") || rendererIs("softpipe") || rendererIs("Software Rasterizer");
}

float maxAnisotropy() {
  static float most = -1;
  if (most < 0) {
    most = 1;
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    const char* force = std::getenv("SKIDLINE_SOFTWARE_ANISOTROPY");
    if (most > 1 && softwareRasteriser() && !(force && std::string(force) == "1")) {
      logInfo("renderer: anisotropic filtering left off on a software rasteriser");
      most = 1;
    }
  }
  return most;
}

// Sets the bound texture's minification as the quality level asks.
void applyFiltering(Texture& t, int key) {
  if (t.mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    key & 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    if (maxAnisotropy() > 1)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      std::min(static_cast<float>(key >> 1), maxAnisotropy()));
  }
  t.gpuFiltering = key;
}

}  // namespace

bool threadedSoftwareRasteriser() {
  if (!rendererIs("llvmpipe")) return false;
  // Its threads (LP_NUM_THREADS, else one a processor) only run beside this one where the
  // process may use more than one core.
  if (const char* n = std::getenv("LP_NUM_THREADS"); n && std::atoi(n) < 1) return false;
#if defined(__linux__)
  cpu_set_t cores;
  return sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) > 1;
#else
  return true;
#endif
}

namespace {

// The span of the texels as the display-colour shaders read them (the square root of their
// linear light), a tenth of them below it and a tenth above, per channel: they fit their
// display curve through its ends.
void measureSpan(Texture& t) {
  static const std::vector<float> read = [] {
    std::vector<float> v(256);
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      v[i] = static_cast<float>(
          std::sqrt(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4)));
    }
    return v;
  }();
  size_t n = static_cast<size_t>(t.width) * t.height;
  for (int c = 0; c < 3; ++c) {
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[t.pixels[i * 4 + c]];
    size_t seen = 0, tenth = n / 10;
    int lo = -1, hi = 255;
    for (int v = 0; v < 256; ++v) {
      seen += count[v];
      if (lo < 0 && seen > tenth) lo = v;
      if (seen >= n - tenth) {
        hi = v;
        break;
      }
    }
    t.texelSpan[0][c] = read[std::max(lo, 0)];
    t.texelSpan[1][c] = read[hi];
  }
}

}  // namespace

uint32_t textureFor(Texture& t, const QualityLevel& level) {
  if (!gAlive) return 0;
  forgetStaleNames(t);
  if (auto* rt = dynamic_cast<RenderTexture*>(&t)) {
    prepareRenderTexture(*rt);
    return rt->gpuId;
  }
  if (t.gpuId && t.gpuVersion == t.version) {
    if (int key = filteringKey(level); key != t.gpuFiltering) {
      glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + 3);
      glBindTexture(GL_TEXTURE_2D, t.gpuId);
      applyFiltering(t, key);
    }
    return t.gpuId;
  }
  if (t.width <= 0 || t.height <= 0 ||
      t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4) {
    if (t.gpuId) return t.gpuId;  // pixels dropped after the upload
    return 0;
  }
  if (!t.gpuId) {
    GLuint n = 0;
    glGenTextures(1, &n);
    t.gpuId = n;
    textureGen()[n] = gGeneration;
  }
  glActiveTexture(GL_TEXTURE0 + gl::kUnitPost0 + 3);
  glBindTexture(GL_TEXTURE_2D, t.gpuId);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Image colours are sRGB; the shaders light in linear space.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.pixels.data());
  GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.placeholder ? GL_NEAREST : GL_LINEAR);
  if (t.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.placeholder ? GL_NEAREST : GL_LINEAR);
  }
  applyFiltering(t, filteringKey(level));
  measureSpan(t);
  t.gpuVersion = t.version;
  return t.gpuId;
}

void releaseTexture(Texture& t) {
  if (gAlive && forgetStaleNames(t)) return;
  deleteTextureName(t.gpuId);
}

bool prepareRenderTexture(RenderTexture& rt) {
  if (!gAlive) return false;
  forgetStaleNames(rt);
  if (!rt.isCreated()) rt.create();
  int w = std::max(1, rt.width), h = std::max(1, rt.height);
  if (rt.gpuFbo && rt.gpuW == w && rt.gpuH == h) return true;
  releaseRenderTexture(rt);
  rt.create();
  if (takePooled(rt, w, h)) {
    rt.gpuW = w;
    rt.gpuH = h;
    rt.gpuVersion = rt.version;
    return true;
  }
  GLuint fbo = 0, depth = 0;
  GLuint tex = gl::makeTexture(w, h, rt.hdr ? GL_RGBA16F : GL_RGBA8, GL_LINEAR);
  textureGen()[tex] = gGeneration;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (rt.depthBits > 0) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER,
                          rt.depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rt.gpuId = tex;
  rt.gpuFbo = fbo;
  rt.gpuDepth = depth;
  rt.gpuW = w;
  rt.gpuH = h;
  rt.gpuVersion = rt.version;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    logError("render texture '", rt.name, "' (", w, "x", h, "): incomplete target 0x", std::hex,
             status);
    return false;
  }
  return true;
}

void releaseRenderTexture(RenderTexture& rt) {
  if (gAlive && forgetStaleNames(rt)) return;
  if (gAlive && rt.gpuFbo) {
    auto it = textureGen().find(rt.gpuId);
    bool live = it != textureGen().end() && it->second == gGeneration;
    if (live && rt.gpuW > 0 && rt.gpuH > 0) {
      auto& pool = targetPool();
      if (pool.size() >= kPoolSize) {
        deleteTarget(pool.front());
        pool.erase(pool.begin());
      }
      pool.push_back({rt.gpuId, rt.gpuFbo, rt.gpuDepth, rt.gpuW, rt.gpuH, depthClass(rt.depthBits),
                      rt.hdr, gGeneration});
      rt.gpuId = rt.gpuFbo = rt.gpuDepth = 0;
      rt.gpuW = rt.gpuH = 0;
      return;
    }
    if (live) {
      GLuint fbo = rt.gpuFbo, depth = rt.gpuDepth;
      glDeleteFramebuffers(1, &fbo);
      if (depth) glDeleteRenderbuffers(1, &depth);
    }
  }
  deleteTextureName(rt.gpuId);
  rt.gpuFbo = rt.gpuDepth = 0;
  rt.gpuW = rt.gpuH = 0;
}

bool readRenderTexture(RenderTexture& rt, std::vector<uint8_t>& rgba) {
  if (!prepareRenderTexture(rt)) return false;
  rgba.resize(static_cast<size_t>(rt.gpuW) * rt.gpuH * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, rt.gpuFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, rt.gpuW, rt.gpuH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace gpu

namespace gl {
namespace {

struct MeshCache {
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  GLuint instances = 0;
  uint32_t nextId = 1;
  uint32_t generation = 0;
};
MeshCache& meshCache() {
  static MeshCache c;
  return c;
}

void freeMesh(GpuMesh& g) {
  if (gpu::contextAlive() && meshCache().generation == gpu::contextGeneration()) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  g.vao = g.vbo = g.ibo = 0;
}

struct Vertex {
  float p[3], n[3], uv[2];
  uint8_t c[4];
};
static_assert(sizeof(Vertex) == 36);

uint8_t unorm(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void upload(GpuMesh& g, const MeshData& m) {
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  g.subs.clear();
  bool flat = m.normals.size() != m.positions.size();
  auto vert = [&](uint32_t i, Vec3 n) {
    Vertex v{};
    Vec3 p = m.positions[i];
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
    Color c = i < m.colors.size() ? m.colors[i] : Color();
    v.p[0] = p.x, v.p[1] = p.y, v.p[2] = p.z;
    v.n[0] = n.x, v.n[1] = n.y, v.n[2] = n.z;
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    v.c[0] = unorm(c.r), v.c[1] = unorm(c.g), v.c[2] = unorm(c.b), v.c[3] = unorm(c.a);
    return v;
  };
  if (!flat)
    for (uint32_t i = 0; i < m.positions.size(); ++i) verts.push_back(vert(i, m.normals[i]));
  for (auto& s : m.submeshes) {
    GpuMesh::Sub sub;
    sub.first = static_cast<uint32_t>(idx.size());
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      uint32_t a = s[t], b = s[t + 1], c = s[t + 2];
      if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
      if (flat) {
        // No normals given: each triangle gets its own corners with its face normal.
        Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        float l = glm::length(n);
        n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
        for (uint32_t k : {a, b, c}) {
          idx.push_back(static_cast<uint32_t>(verts.size()));
          verts.push_back(vert(k, n));
        }
      } else {
        idx.insert(idx.end(), {a, b, c});
      }
    }
    sub.count = static_cast<uint32_t>(idx.size()) - sub.first;
    g.subs.push_back(sub);
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(Vertex), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, c)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer());
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<const void*>(sizeof(Vec4) * i));
    glVertexAttribDivisor(4 + i, 1);
  }
  glBindVertexArray(0);
  g.version = m.version;
}

}  // namespace

GLuint makeTexture(int w, int h, GLenum internalFormat, GLenum filter) {
  GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
  if (internalFormat == GL_RGBA16F) type = GL_HALF_FLOAT;
  if (internalFormat == GL_DEPTH_COMPONENT24) format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glActiveTexture(GL_TEXTURE0 + kUnitPost0 + 3);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

GLuint instanceBuffer() {
  auto& c = meshCache();
  if (c.generation != gpu::contextGeneration()) {
    c.meshes.clear();
    c.instances = 0;
    c.generation = gpu::contextGeneration();
  }
  if (!c.instances) {
    glGenBuffers(1, &c.instances);
    glBindBuffer(GL_ARRAY_BUFFER, c.instances);
    // Non-instanced draws read instance 0: keep one identity matrix there.
    Mat4 id(1);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Mat4), &id, GL_DYNAMIC_DRAW);
  }
  return c.instances;
}

GpuMesh* meshFor(const std::shared_ptr<MeshData>& m) {
  if (!m || !gpu::contextAlive()) return nullptr;
  instanceBuffer();  // drops names of an earlier context
  auto& c = meshCache();
  GpuMesh& g = c.meshes[m.get()];
  auto src = g.source.lock();
  if (src != m) {
    // A new mesh, or a new one at the address of a freed one.
    if (g.vao) freeMesh(g);
    g = GpuMesh{};
    g.source = m;
    g.id = c.nextId++;
  }
  if (g.version != m->version || !g.vao) upload(g, *m);
  return &g;
}

void sweepMeshes() {
  auto& c = meshCache();
  for (auto it = c.meshes.begin(); it != c.meshes.end();) {
    if (it->second.source.expired()) {
      freeMesh(it->second);
      it = c.meshes.erase(it);
    } else {
      ++it;
    }
  }
}

void dropMeshes() {
  auto& c = meshCache();
  for (auto& [k, g] : c.meshes) freeMesh(g);
  c.meshes.clear();
  if (c.instances && gpu::contextAlive()) glDeleteBuffers(1, &c.instances);
  c.instances = 0;
}

}  // namespace gl
}  // namespace sk
