// The scene's last picture kept by the GUI while the game stands still behind it (a pause):
// the window then leaves the scene undrawn, as it would draw the same picture again.
#pragma once

namespace sk {

struct HeldScenePicture {
  bool held = false;  // for the next frame: the scene is not drawn
};

}  // namespace sk
