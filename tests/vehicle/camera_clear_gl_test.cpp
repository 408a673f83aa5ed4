// The chase camera keeps the other cars out of its lens: a computer-driven car standing right in
// front of it is not drawn (it would fill the screen), and one further off is. Drawn for real in
// a window (Xvfb, Mesa) on the race scene, the cars held by the countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "support/game_window.h"
#include "vehicle/cameraController.h"

namespace game::test {
namespace {

double centreDifference(const sk::ScreenImage& a, const sk::ScreenImage& b) {
  double sum = 0;
  int n = 0;
  for (int y = a.height / 3; y < a.height * 2 / 3; y += 3)
    for (int x = a.width / 3; x < a.width * 2 / 3; x += 3, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
  return n ? sum / (3.0 * n) : 0;
}

class CameraClearGlTest : public sk::test::GameWindowTest {
 protected:
  void SetUp() override { openWindow(480, 270); }
  // One computer-driven car this many metres in front of the lens, then a picture.
  sk::ScreenImage withCarAhead(sk::GameObject& car, float metres) {
    sk::Camera* cam = sk::Camera::main(engine.scene());
    sk::Transform& lens = cam->transform();
    car.transform().setPositionAndRotation(lens.position() + lens.forward() * metres,
                                           lens.rotation());
    frames(2);
    return shot();
  }
};

TEST_F(CameraClearGlTest, ACarAtTheLensIsLeftOutAndOneFurtherOffIsDrawn) {
  ASSERT_TRUE(engine.loadSceneNow("superMarioMap"));
  frames(3);
  // The cars stand on the grid: the camera does not move, it only looks at the player's car.
  sk::GameObject* ai = engine.scene().findWithTag("AI");
  ASSERT_NE(ai, nullptr);
  const sk::ScreenImage away = withCarAhead(*ai, -40);  // behind the camera: not in the picture
  const sk::ScreenImage atLens = withCarAhead(*ai, 1.2f);
  const sk::ScreenImage ahead = withCarAhead(*ai, 8);
  if (const char* dir = std::getenv("SK_SHOTS")) {
    sk::writePng(away, std::string(dir) + "/away.png");
    sk::writePng(atLens, std::string(dir) + "/atlens.png");
    sk::writePng(ahead, std::string(dir) + "/ahead.png");
  }
  EXPECT_LT(centreDifference(atLens, away), 4) << "the car at the lens was drawn";
  EXPECT_GT(centreDifference(ahead, away), 5) << "a car further off must still show";
  // Without the clearance the car at the lens fills the middle of the picture.
  engine.scene().findObjectOfType<cameraController>()->setEnabled(false);
  sk::Camera::main(engine.scene())->clearRadius = 0;
  EXPECT_GT(centreDifference(withCarAhead(*ai, 1.2f), away), 10);
}

}  // namespace
}  // namespace game::test
