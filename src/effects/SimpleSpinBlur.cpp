/*
 * Turns a short history of rotations into a fan of mesh copies, through helpers in spinblur that
 * take their state from the caller. At start the target takes the mesh and material, and updates
 * do nothing unless that succeeded. Each update then adds the current rotation, measures the turn
 * across the history, and either draws the copies and lowers the material's alpha or puts the
 * alpha back to 1.
 */
#include "effects/SimpleSpinBlur.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"

namespace game {
namespace spinblur {

void pushRotation(std::deque<sk::Quat>& h, int capacity, sk::Quat current) {
  // Dropping two and adding one lets the history shrink by one entry a frame after capacity is
  // lowered: 8 entries at capacity 4 become 7, 6, 5, then 4.
  for (int i = 0; i < 2 && static_cast<int>(h.size()) >= capacity && !h.empty(); ++i) h.pop_front();
  h.push_back(current);
}

float turnDegrees(sk::Quat q0, sk::Quat q1) {
  // For unit quaternions this is the cosine of half the angle: 0.7071 gives 90 degrees. Rounding
  // can push it past 1, where acos yields NaN, hence the min. Results stay within 0..180, so a
  // turn of 200 degrees reads as 160.
  float d = std::min(std::abs(glm::dot(q0, q1)), 1.0f);
  if (d > 0.999999f) return 0;
  return 2 * std::acos(d) * 57.29578f;
}

sk::Quat nlerp(sk::Quat a, sk::Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  sk::Quat q = a * (1 - t) + b * t;
  float len = glm::length(q);
  return len > 1e-12f ? q / len : a;
}

float blurAlpha(float alphaOffset, int samples) {
  // 8 samples with no offset give 0.25; 50 samples with -0.1 give -0.06, which becomes 0.06.
  // Callers check settingsUsable first, so samples is at least 1.
  return std::abs(alphaOffset + 2.0f / static_cast<float>(samples));
}

bool unseen(sk::Engine& engine, std::deque<sk::Quat>& history) {
  if (sk::graphics::drawsPictures(engine)) return false;
  history.clear();
  return true;
}

bool Target::take(sk::Component& owner, int submesh, bool instancing) {
  auto* r = owner.gameObject().getComponent<sk::MeshRenderer>();
  if (!r || !r->mesh || r->materials.empty()) {
    sk::logWarning(owner.typeName(), " on '", owner.gameObject().name,
                   "': no mesh renderer with a mesh and a material; nothing is blurred");
    return false;
  }
  mesh = r->mesh.ptr;
  source = r;
  // A multi-material object blurs the submesh it names with that submesh's material.
  size_t slot =
      std::min<size_t>(static_cast<size_t>(std::max(submesh, 0)), r->materials.size() - 1);
  // Must come before the slot is read, so that the pointer kept is the object's own material and
  // not the one it replaces.
  r->ownMaterials();
  material = r->materials[slot].ptr;
  if (!material) return false;
  material->enableInstancing = instancing;
  return true;
}

void Target::drawCopies(const sk::Transform& t, sk::Quat q0, sk::Quat q1, int samples, int submesh,
                        bool unitScale) const {
  sk::Vec3 p = t.position();
  // A wheel of a car passing the lens is left out with the rest of the car.
  if (source && source->clearOfCamera)
    if (const sk::Camera* cam = sk::Camera::main(t.gameObject().scene());
        cam && cam->clearRadius > 0 &&
        glm::length(cam->transform().position() - p) < cam->clearRadius + 0.5f)
      return;
  sk::Vec3 scale = t.localScale();
  for (int i = 0; i <= samples; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(samples);
    sk::Quat q = nlerp(q0, q1, f);
    if (unitScale) {
      sk::graphics::drawMesh(t.gameObject().scene().engine(), mesh, p, q, material, submesh);
    } else {
      // Scale applies first, then rotation, then translation, so each copy turns about the
      // object's position.
      sk::Mat4 m =
          glm::translate(sk::Mat4(1), p) * glm::mat4_cast(q) * glm::scale(sk::Mat4(1), scale);
      sk::graphics::drawMesh(t.gameObject().scene().engine(), mesh, m, material, submesh);
    }
  }
}

bool settingsUsable(const sk::Component& owner, const char* type, int shutterSpeed, int samples,
                    bool& warned) {
  if (shutterSpeed >= 1 && samples >= 1) return true;
  if (!warned)
    sk::logWarning(type, " on '", owner.gameObject().name, "': shutterSpeed ", shutterSpeed,
                   " and Samples ", samples, " must be at least 1; nothing is blurred");
  warned = true;
  return false;
}

}  // namespace spinblur

void SimpleSpinBlur::onStart() {
  ready_ =
      target_.take(*this, advancedSettings.subMaterialIndex, advancedSettings.enableGPUInstancing);
}

void SimpleSpinBlur::onUpdate() {
  // Cleared ahead of the early returns, so a skipped frame reports no copies.
  lastCopies_ = 0;
  if (!ready_ || spinblur::unseen(engine(), rotationQueue)) return;
  if (!spinblur::settingsUsable(*this, "SimpleSpinBlur", shutterSpeed, Samples, warned_)) return;
  sk::Quat current = transform().rotation();
  spinblur::pushRotation(rotationQueue, shutterSpeed, current);
  float angle = spinblur::turnDegrees(rotationQueue.front(), current);
  // With shutterSpeed 4, a turn of 30 degrees across the history gives 7.5.
  lastSpeed_ = angle / static_cast<float>(shutterSpeed);
  sk::Material& m = *target_.material;
  sk::Color c = m.color();
  if (lastSpeed_ >= advancedSettings.AngularVelocityCutoff) {
    target_.drawCopies(transform(), rotationQueue.front(), current, Samples,
                       advancedSettings.subMaterialIndex, advancedSettings.unitLocalScale);
    lastCopies_ = Samples + 1;
    c.a = spinblur::blurAlpha(alphaOffset, Samples);
    m.setColor(c);
  } else if (c.a < 1) {
    // Written only when alpha is below 1, so a sharp object doesn't set its colour every frame.
    c.a = 1;
    m.setColor(c);
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::SimpleSpinBlur)
