/*
 * Polls the race manager on each fixed step and turns changes in what it shows into sounds. The
 * start step finds the manager on the same object, fills in missing clips and creates the one
 * source that all these signals share. Without a manager the component disables itself before that
 * source exists, and the later steps use both unchecked.
 */
#include "race/raceSounds.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "race/GameManager.h"
#include "vehicle/carSounds.h"

namespace game {

void raceSounds::describe(sk::ComponentBuilder<raceSounds>& b) {
  b.field("beepClip", &raceSounds::beepClip)
      .field("goClip", &raceSounds::goClip)
      .field("winClip", &raceSounds::winClip)
      .field("placedClip", &raceSounds::placedClip)
      .field("volume", &raceSounds::volume);
}

void raceSounds::onStart() {
  manager_ = gameObject().getComponent<GameManager>();
  if (!manager_) {
    sk::logWarning("raceSounds on '", gameObject().name,
                   "': no race manager here; it stays silent");
    setEnabled(false);
    return;
  }
  auto fill = [](sk::AssetRef<sk::AudioClip>& ref, const char* name) {
    // A clip already assigned is kept; the named one only fills a gap.
    if (!ref) ref = sk::loadClip(name);
  };
  fill(beepClip, "countdown_beep");
  fill(goClip, "countdown_go");
  fill(winClip, "finish_win");
  fill(placedClip, "finish_placed");
  sk::GameObject& holder = scene().createObject("race sounds");
  holder.transform().setParent(&transform(), false);
  auto& s = holder.addComponent<sk::AudioSource>();
  s.playOnAwake = false;
  s.spatialBlend = 0;  // signals to the driver, not sounds of the track
  s.dopplerLevel = 0;
  source_ = &s;
  soundTheCars();
}

void raceSounds::soundTheCars() {
  for (const auto& ref : manager_->cars()) {
    sk::GameObject* car = ref.get();
    // A car that already carries a carSounds keeps it with its own settings.
    if (!car || car->getComponent<carSounds>()) continue;
    auto& s = car->addComponent<carSounds>();
    s.driverSounds = car->tag == "Player";
  }
}

void raceSounds::play(const sk::AssetRef<sk::AudioClip>& clip) {
  sk::AudioSource& s = *source_;
  s.setClip(clip);
  s.volume = volume;
  s.play();
}

// The countdown's sounds follow the text it shows, so that ear and eye agree.
void raceSounds::onFixedUpdate() {
  GameManager& m = *manager_;
  // Comparing with the last text makes each one sound once: a "3" held for many steps beeps on the
  // first. An empty text is remembered but stays silent.
  if (sk::Text* t = m.timeLeftText.get(); t && t->text != lastShown_) {
    lastShown_ = t->text;
    if (lastShown_ == "GO!") {
      play(goClip);
      go_ = true;
    } else if (!lastShown_.empty()) {
      play(beepClip);
      ++beeps_;
    }
  }
  // The results stay up over many steps, so jingle_ limits this to one play, chosen by the
  // player's rank at that moment.
  if (m.resultsShown() && !jingle_) {
    play(m.playerRank() == 1 ? winClip : placedClip);
    jingle_ = true;
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::raceSounds)
