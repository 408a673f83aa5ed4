// A line at the top of every scene while the run saves nothing (the player chose to play on
// while another program held the saved progress, or the file cannot be used): playing on as if
// progress were kept would be a failure shown as success.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class unsavedNotice : public sk::Component {
 public:
  static constexpr const char* kText = "THIS SESSION IS NOT BEING SAVED";

  void onGui() override;

  static void describe(sk::ComponentBuilder<unsavedNotice>&) {}
};

}  // namespace game
