/*
 * Shows a warning band while the preferences store has no open file. A static initialiser
 * registers an engine module, the module adds an object with the notice to a scene when it
 * changes, and the notice draws itself in onGui(). No scene has to list the component for this to
 * work.
 */
#include "garage/unsavedNotice.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui.h"

namespace game {
namespace {

// Puts the notice into each scene as it starts, for as long as the store has no file.
class UnsavedNoticeModule : public sk::EngineModule {
 public:
  explicit UnsavedNoticeModule(sk::Engine& engine) : engine_(engine) {}
  void sceneChanged(sk::Scene& s) override {
    const sk::PreferencesStore* store = engine_.service<sk::PreferencesStore>();
    // The store is asked at each scene change, so a scene that is already running does not gain or
    // lose the band.
    if (store && !store->isOpen()) s.createObject("unsavedNotice").addComponent<unsavedNotice>();
  }

 private:
  sk::Engine& engine_;
};

// The variable exists only for its initialiser, which registers the module during static
// initialisation; the returned true merely gives it a value.
[[maybe_unused]] const bool registered = [] {
  sk::registerDevice("unsavedNotice", 70, [](const sk::AppConfig&, sk::Engine& engine) {
    return std::unique_ptr<sk::EngineModule>(std::make_unique<UnsavedNoticeModule>(engine));
  });
  return true;
}();

}  // namespace

void unsavedNotice::onGui() {
  const float w = static_cast<float>(sk::gui::screenWidth());
  const float h = static_cast<float>(sk::gui::screenHeight());
  // Sizes follow the screen: at a height of 1000 the band is 45 high and the font size 24, cut
  // down from 24.75.
  const float bandH = h * 0.045f;
  sk::gui::box({w * 0.3f, 0, w * 0.4f, bandH}, {0.55f, 0.1f, 0.08f, 0.85f}, bandH * 0.3f);
  sk::GuiStyle style;
  style.alignment = sk::TextAnchor::MiddleCenter;
  style.fontSize = static_cast<int>(bandH * 0.55f);
  style.fontStyle = sk::FontStyle::Bold;
  sk::gui::label({w * 0.3f, 0, w * 0.4f, bandH}, kText, &style);
}

}  // namespace game

SK_REGISTER_COMPONENT(game::unsavedNotice)
