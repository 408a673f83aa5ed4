// Materials: a shader by name and its properties by name (colours, floats, ints, textures,
// keywords), the render queue and whether instanced drawing is allowed. Materials are shared:
// a change shows on every renderer that uses one. Asset kind "material", from
// assets/materials/NAME.json:
//   { "shader": "Standard", "queue": -1, "instancing": false,
//     "colors": { "_Color": [1, 0, 0, 1] }, "floats": { "_Glossiness": 0.8 },
//     "ints": { "_ZWrite": 1 }, "textures": { "_MainTex": "asphalt" },
//     "keywords": ["_ALPHATEST_ON"] }
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace sk {

// Render queues: opaque geometry first, then alpha-tested, sky, then transparent back to front.
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
inline constexpr int kQueueTransparent = 3000;

// Blend factors as stored in "_SrcBlend" / "_DstBlend".
enum BlendFactor {
  kBlendZero = 0,
  kBlendOne = 1,
  kBlendDstColor = 2,
  kBlendSrcColor = 3,
  kBlendOneMinusDstColor = 4,
  kBlendSrcAlpha = 5,
  kBlendOneMinusSrcColor = 6,
  kBlendDstAlpha = 7,
  kBlendOneMinusDstAlpha = 8,
  kBlendSrcAlphaSaturate = 9,
  kBlendOneMinusSrcAlpha = 10,
};

class Material : public Asset {
 public:
  static constexpr const char* kAssetKind = "material";

  // Shaders: "Standard" (lit), "Reflective" (lit, mixes in the global texture
  // "_PlanarReflectionsTex" + int "_ReflectionID"), "Unlit", "Particles", "Skybox/Gradient".
  explicit Material(std::string shader = "Standard");
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& shader() const { return shader_; }
  void setShader(const std::string& s);

  // "_Color".
  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }

  bool hasProperty(const std::string& name) const;
  Color getColor(const std::string& name) const;
  void setColor(const std::string& name, Color c);
  float getFloat(const std::string& name) const;
  void setFloat(const std::string& name, float v);
  int getInt(const std::string& name) const;
  void setInt(const std::string& name, int v);
  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  void setTexture(const std::string& name, std::shared_ptr<Texture> t);

  void enableKeyword(const std::string& k);
  void disableKeyword(const std::string& k);
  bool isKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
  const std::set<std::string>& keywords() const { return keywords_; }

  // -1: the shader's own queue (transparent when alpha blending is on, else geometry).
  int renderQueue() const;
  int renderQueueSetting() const { return queue_; }
  void setRenderQueue(int q) { queue_ = q; }
  bool enableInstancing = false;

  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, int>& ints() const { return ints_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

  // A small number unique to this material, for sorting draws.
  uint32_t id() const { return id_; }
  // Raised by every change (the renderer re-reads the properties it caches).
  uint64_t version() const { return version_; }

 private:
  std::string shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::set<std::string> keywords_;
  int queue_ = -1;
  uint32_t id_;
  uint64_t version_ = 1;
};

// Parses the JSON material format above; nullptr with err on failure.
std::shared_ptr<Material> parseMaterial(const std::string& json, std::string& err);

}  // namespace sk
