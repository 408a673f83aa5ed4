/*
 * Draws an entry at start, then counts the updates that find the animator's normalized time at 1
 * or more. When the count reaches the entry's repetitions, another is drawn; 0 and 1 both draw at
 * the first such update.
 */
#include "effects/RandomAnimation.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

void RandomAnimation::onStart() {
  PlayRandomAnimation();
}

void RandomAnimation::PlayRandomAnimation() {
  // Nothing to choose from: never plays.
  if (animations.empty()) return;
  int i = engine().random().range(static_cast<int>(animations.size()));
  animator->play(animations[static_cast<size_t>(i)].name);
  currentRepetitions = 0;
  maxRepetitions = animations[static_cast<size_t>(i)].repetitions;
}

void RandomAnimation::onUpdate() {
  if (animations.empty()) return;
  if (animator->normalizedTime(0) < 1) return;
  ++currentRepetitions;
  if (currentRepetitions >= maxRepetitions) PlayRandomAnimation();
}

}  // namespace game

SK_REGISTER_COMPONENT(game::RandomAnimation)
