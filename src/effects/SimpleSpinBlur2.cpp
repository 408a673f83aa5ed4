/*
 * Runs the shared spin blur with a material that changes mode. Each update feeds the rotation
 * history, compares the speed with the cutoff, sets the whole blended or opaque state, and moves
 * currentOpacity part of the way to its goal before writing it as the material's alpha.
 */
#include "effects/SimpleSpinBlur2.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void SimpleSpinBlur2::onStart() {
  ready_ =
      target_.take(*this, advancedSettings.subMaterialIndex, advancedSettings.enableGPUInstancing);
}

void SimpleSpinBlur2::setBlended(sk::Material& m) const {
  m.setInt("_SrcBlend", sk::kBlendSrcAlpha);
  m.setInt("_DstBlend", sk::kBlendOneMinusSrcAlpha);
  // Without depth writes the overlapping copies don't hide one another.
  m.setInt("_ZWrite", 0);
  m.disableKeyword("_ALPHATEST_ON");
  m.enableKeyword("_ALPHABLEND_ON");
  m.disableKeyword("_ALPHAPREMULTIPLY_ON");
  m.setRenderQueue(sk::kQueueTransparent);
}

// Undoes each setting of setBlended; a property added to one must be added to the other, or it
// sticks after a switch.
void SimpleSpinBlur2::setOpaque(sk::Material& m) const {
  m.setInt("_SrcBlend", sk::kBlendOne);
  m.setInt("_DstBlend", sk::kBlendZero);
  m.setInt("_ZWrite", 1);
  m.disableKeyword("_ALPHATEST_ON");
  m.disableKeyword("_ALPHABLEND_ON");
  m.disableKeyword("_ALPHAPREMULTIPLY_ON");
  m.setRenderQueue(-1);
}

void SimpleSpinBlur2::onUpdate() {
  lastCopies_ = 0;
  if (!ready_ || spinblur::unseen(engine(), rotationQueue)) return;
  if (!spinblur::settingsUsable(*this, "SimpleSpinBlur2", shutterSpeed, Samples, warned_)) return;
  sk::Quat current = transform().rotation();
  spinblur::pushRotation(rotationQueue, shutterSpeed, current);
  float angle = spinblur::turnDegrees(rotationQueue.front(), current);
  // A turn of 30 degrees with a step of 0.02 s and shutterSpeed 4 gives 375.
  lastSpeed_ = angle / (time().fixedDeltaTime * static_cast<float>(shutterSpeed));
  // The share of the remaining gap closed this frame: a frame of 0.02 s closes a fifth, and one of
  // 0.1 s or longer reaches the goal at once.
  float k = std::clamp(time().deltaTime / opacityLerpTime, 0.0f, 1.0f);
  sk::Material& m = *target_.material;
  blurred_ = lastSpeed_ >= advancedSettings.AngularVelocityCutoff;
  if (blurred_) {
    setBlended(m);
    target_.drawCopies(transform(), rotationQueue.front(), current, Samples,
                       advancedSettings.subMaterialIndex, advancedSettings.unitLocalScale);
    lastCopies_ = Samples + 1;
    float target = spinblur::blurAlpha(alphaOffset, Samples);
    currentOpacity += (target - currentOpacity) * k;
  } else {
    setOpaque(m);
    currentOpacity += (0 - currentOpacity) * k;
  }
  sk::Color c = m.color();
  c.a = currentOpacity;
  m.setColor(c);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::SimpleSpinBlur2)
