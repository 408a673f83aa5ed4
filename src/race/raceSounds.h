// The race's own sounds: a beep for each number of the start countdown and a higher one for
// GO!, a jingle when the results come up (a brighter one for a win), and the cars' tyre, gear,
// nitrous and impact sounds (a carSounds on every car of the race). Added to the race manager's
// object by the manager itself.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class GameManager;

class raceSounds : public sk::Component {
 public:
  sk::AssetRef<sk::AudioClip> beepClip;
  sk::AssetRef<sk::AudioClip> goClip;
  sk::AssetRef<sk::AudioClip> winClip;
  sk::AssetRef<sk::AudioClip> placedClip;
  float volume = 0.7f;  // 0..1, of the countdown and the jingles

  void onStart() override;
  void onFixedUpdate() override;

  // Read-outs for tests.
  int beepsPlayed() const { return beeps_; }
  bool goPlayed() const { return go_; }
  bool jinglePlayed() const { return jingle_; }

  static void describe(sk::ComponentBuilder<raceSounds>& b);

 private:
  void soundTheCars();
  void play(const sk::AssetRef<sk::AudioClip>& clip);

  sk::Ref<GameManager> manager_;
  sk::Ref<sk::AudioSource> source_;
  std::string lastShown_;
  int beeps_ = 0;
  bool go_ = false;
  bool jingle_ = false;
};

}  // namespace game
