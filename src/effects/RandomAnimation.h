// Plays the states of an animator in random order (a waving flag, cheering fans): each
// chosen state plays for its number of cycles, then another is drawn (possibly the same).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/fx/animator.h"

namespace game {

struct AnimationRepetition {
  std::string name;     // an animator state
  int repetitions = 0;  // cycles before the next draw (0 or 1: one cycle)
  static void describe(sk::RecordBuilder<AnimationRepetition>& b) {
    b.field("name", &AnimationRepetition::name)
        .field("repetitions", &AnimationRepetition::repetitions);
  }
};

class RandomAnimation : public sk::Component {
 public:
  sk::Ref<sk::Animator> animator;
  std::vector<AnimationRepetition> animations;

  void onStart() override;
  void onUpdate() override;

  int repetitionsSoFar() const { return currentRepetitions; }
  int repetitionsWanted() const { return maxRepetitions; }

  static void describe(sk::ComponentBuilder<RandomAnimation>& b) {
    b.field("animator", &RandomAnimation::animator)
        .field("animations", &RandomAnimation::animations);
  }

 private:
  void PlayRandomAnimation();

  int currentRepetitions = 0;
  int maxRepetitions = 0;
};

}  // namespace game
