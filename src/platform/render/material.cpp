/*
 * Stores a material's shader name, keywords and properties by name, and builds materials from
 * JSON. Colours, floats, ints and textures live in separate maps, and the getters fall back to
 * defaults for names that were never set. The setters here raise version_, so a change can be
 * noticed by comparing numbers. parseMaterial() fills a new material through these same setters.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sk {
namespace {

uint32_t nextMaterialId() {
  static uint32_t next = 1;
  return next++;
}

}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)), id_(nextMaterialId()) {}

// Textures are shared with the source, not duplicated. The copy draws its own id, so the two can
// be told apart, and version_ is not carried over.
Material::Material(const Material& o)
    : Asset(o),
      enableInstancing(o.enableInstancing),
      shader_(o.shader_),
      colors_(o.colors_),
      floats_(o.floats_),
      ints_(o.ints_),
      textures_(o.textures_),
      keywords_(o.keywords_),
      queue_(o.queue_),
      id_(nextMaterialId()) {}

void Material::setShader(const std::string& s) {
  shader_ = s;
  ++version_;
}

bool Material::hasProperty(const std::string& n) const {
  return colors_.count(n) || floats_.count(n) || ints_.count(n) || textures_.count(n);
}

// Unset properties read as the standard shader's defaults.
Color Material::getColor(const std::string& n) const {
  if (auto it = colors_.find(n); it != colors_.end()) return it->second;
  if (n == "_EmissionColor") return Color(0, 0, 0, 1);
  return Color(1, 1, 1, 1);
}

void Material::setColor(const std::string& n, Color c) {
  colors_[n] = c;
  ++version_;
}

float Material::getFloat(const std::string& n) const {
  if (auto it = floats_.find(n); it != floats_.end()) return it->second;
  // A number set as an int can be read as a float, and getInt() does the reverse; the map of the
  // asked type wins when both hold the name.
  if (auto it = ints_.find(n); it != ints_.end()) return static_cast<float>(it->second);
  if (n == "_Glossiness") return 0.5f;
  if (n == "_Cutoff") return 0.5f;
  return 0;
}

void Material::setFloat(const std::string& n, float v) {
  floats_[n] = v;
  ++version_;
}

int Material::getInt(const std::string& n) const {
  if (auto it = ints_.find(n); it != ints_.end()) return it->second;
  // The cast cuts towards zero: a float of 0.9 reads as 0.
  if (auto it = floats_.find(n); it != floats_.end()) return static_cast<int>(it->second);
  if (n == "_SrcBlend" || n == "_ZWrite") return 1;
  return 0;
}

void Material::setInt(const std::string& n, int v) {
  ints_[n] = v;
  ++version_;
}

std::shared_ptr<Texture> Material::getTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::setTexture(const std::string& n, std::shared_ptr<Texture> t) {
  // A null texture still takes an entry, so hasProperty() then reports true while getTexture()
  // returns null.
  textures_[n] = std::move(t);
  ++version_;
}

void Material::enableKeyword(const std::string& k) {
  // Only a keyword that was not yet in the set counts as a change; enabling it again leaves the
  // version alone.
  if (keywords_.insert(k).second) ++version_;
}

void Material::disableKeyword(const std::string& k) {
  if (keywords_.erase(k)) ++version_;
}

// An explicit queue of 0 or more overrides everything; a negative one derives it from shader and
// keywords. Blending is tested before alpha test, so a material with both keywords sorts as
// transparent. The shadow pass skips queues above 2500, so this value also decides whether a
// surface casts a shadow.
int Material::renderQueue() const {
  if (queue_ >= 0) return queue_;
  if (shader_ == "Particles") return kQueueTransparent;
  if (isKeywordEnabled("_ALPHABLEND_ON") || isKeywordEnabled("_ALPHAPREMULTIPLY_ON"))
    return kQueueTransparent;
  if (isKeywordEnabled("_ALPHATEST_ON")) return kQueueAlphaTest;
  return kQueueGeometry;
}

// On failure returns null with the reason in err, and the partly filled material is discarded.
std::shared_ptr<Material> parseMaterial(const std::string& text, std::string& err) {
  using nlohmann::json;
  // With exceptions switched off here, malformed text comes back as a discarded value, which the
  // next test catches.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    err = "not a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Material>(j.value("shader", std::string("Standard")));
  try {
    m->setRenderQueue(j.value("queue", -1));
    m->enableInstancing = j.value("instancing", false);
    if (auto c = j.find("colors"); c != j.end()) {
      for (auto& [k, v] : c->items()) {
        if (!v.is_array() || v.size() < 3) {
          err = "colour '" + k + "' wants [r, g, b] or [r, g, b, a]";
          return nullptr;
        }
        // Three numbers give an opaque colour: [1, 0.5, 0] is stored with alpha 1.
        m->setColor(k, Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                             v.size() > 3 ? v[3].get<float>() : 1.0f));
      }
    }
    if (auto f = j.find("floats"); f != j.end())
      for (auto& [k, v] : f->items()) m->setFloat(k, v.get<float>());
    if (auto f = j.find("ints"); f != j.end())
      for (auto& [k, v] : f->items()) m->setInt(k, v.get<int>());
    if (auto f = j.find("keywords"); f != j.end())
      for (auto& v : *f) m->enableKeyword(v.get<std::string>());
    if (auto f = j.find("textures"); f != j.end())
      for (auto& [k, v] : f->items()) {
        std::string terr;
        auto t = std::dynamic_pointer_cast<Texture>(
            assets().load(Texture::kAssetKind, v.get<std::string>(), terr));
        // A texture that fails to load does not fail the material: it is logged and its name is
        // set to null.
        if (!t) logWarning("material: texture '", v.get<std::string>(), "': ", terr);
        m->setTexture(k, t);
      }
  } catch (const json::exception& e) {
    // Reached when a value has the wrong type, such as a string under "floats".
    err = e.what();
    return nullptr;
  }
  return m;
}

}  // namespace sk
