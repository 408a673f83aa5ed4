#include "effects/blobShadow.h"

#include "platform/core/game_object.h"
#include "platform/render/quality.h"

namespace game {

void blobShadow::describe(sk::ComponentBuilder<blobShadow>& b) {
  b.field("shadow", &blobShadow::shadow);
}

void blobShadow::onStart() {
  if (!shadow) shadow = gameObject().getComponent<sk::MeshRenderer>();
  follow();
}

void blobShadow::onUpdate() {
  follow();
}

// The level may change in the settings screen at any time.
void blobShadow::follow() {
  sk::MeshRenderer* r = shadow.get();
  if (!r) return;
  bool on = sk::quality(engine()).shadows() == sk::ShadowQuality::Disable;
  if (r->enabled() != on) r->setEnabled(on);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::blobShadow)
