#include "scenery/tunnelShade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void tunnelShade::describe(sk::ComponentBuilder<tunnelShade>& b) {
  b.field("stretches", &tunnelShade::stretches)
      .field("ease", &tunnelShade::ease)
      .field("sunInside", &tunnelShade::sunInside)
      .field("skyInside", &tunnelShade::skyInside)
      .field("tags", &tunnelShade::tags);
}

void tunnelShade::onStart() {
  checkStretches();
  ease = std::max(ease, 0.1f);
  sunInside = std::clamp(sunInside, 0.0f, 1.0f);
  skyInside = std::clamp(skyInside, 0.0f, 1.0f);
}

// A stretch without a line to follow shades nothing: it is dropped with a line in the log.
void tunnelShade::checkStretches() {
  auto bad = [](const coveredStretch& s) {
    return s.centre.size() < 2 || !(s.halfWidth > 0) || !(s.height > 0);
  };
  size_t before = stretches.size();
  std::erase_if(stretches, bad);
  if (stretches.size() != before)
    sk::logWarning("tunnelShade on '", gameObject().name, "': ", before - stretches.size(),
                   " covered stretch(es) without two centre points, a width and a height; "
                   "left out");
}

void tunnelShade::findShaded() {
  shaded_.clear();
  for (const std::string& tag : tags)
    for (sk::GameObject* o : scene().findGameObjectsWithTag(tag)) {
      Shaded s{o, {}};
      for (sk::MeshRenderer* r : o->getComponentsInChildren<sk::MeshRenderer>(true))
        s.renderers.emplace_back(r);
      shaded_.push_back(std::move(s));
    }
}

// Along the centre line, the depth from the nearer portal; across it, within the walls and
// under the roof. The line runs on past its ends, so that the shade eases in from a little
// outside a portal (the roof's edge) to `ease` metres inside.
float tunnelShade::stretchShade(const coveredStretch& s, sk::Vec3 p) const {
  float length = 0;
  for (size_t k = 1; k < s.centre.size(); ++k)
    length +=
        glm::length(sk::Vec2(s.centre[k].x - s.centre[k - 1].x, s.centre[k].z - s.centre[k - 1].z));
  float best = 0, along = 0;
  for (size_t k = 1; k < s.centre.size(); ++k) {
    sk::Vec3 a = s.centre[k - 1], b = s.centre[k];
    sk::Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    float len = glm::length(ab);
    if (len < 1e-4f) continue;
    float at = glm::dot(ap, ab) / len;  // m along this segment
    float lo = k == 1 ? -ease : 0, hi = k + 1 == s.centre.size() ? len + ease : len;
    at = std::clamp(at, lo, hi);
    float t = std::clamp(at / len, 0.0f, 1.0f);
    float across = glm::length(ap - ab * (at / len));
    float roof = a.y + (b.y - a.y) * t + s.height;
    if (across <= s.halfWidth && p.y < roof) {
      float depth = std::min(along + at, length - along - at);
      best = std::max(best, glm::smoothstep(-0.25f * ease, ease, depth));
    }
    along += len;
  }
  return best;
}

float tunnelShade::shadeAt(sk::Vec3 p) const {
  float shade = 0;
  for (const coveredStretch& s : stretches) shade = std::max(shade, stretchShade(s, p));
  return shade;
}

void tunnelShade::onUpdate() {
  if (stretches.empty()) return;
  if (time().unscaledTime >= nextSearch_) {
    findShaded();
    nextSearch_ = time().unscaledTime + 1.0;
  }
  for (Shaded& s : shaded_) {
    sk::GameObject* o = s.object.get();
    if (!o) continue;
    float shade = shadeAt(o->transform().position());
    float sun = 1 + (sunInside - 1) * shade, sky = 1 + (skyInside - 1) * shade;
    for (auto& ref : s.renderers)
      if (sk::MeshRenderer* r = ref.get()) {
        r->sunLight = sun;
        r->skyLight = sky;
      }
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::tunnelShade)
