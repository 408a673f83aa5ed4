// --leave-out draws the frame without some of its parts, so that a benchmark can tell what each
// costs: the sky (the colour is cleared to black), textures (surfaces in their material's colour)
// and, through the GUI device, the HUD. A part it does not know stops the command line.
#include <algorithm>

#include "platform/host/app_config.h"
#include "platform/render/texture.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

class LeaveOut : public RenderFixture {
 protected:
  void SetUp() override {
    cfg.options["--leave-out"] = "sky,textures";
    RenderFixture::SetUp();
  }
};

TEST_F(LeaveOut, TheSkyAndTheTexturesAreNotDrawn) {
  start([](Scene& s) {
    auto m = litMaterial({1, 1, 1, 1}, "Unlit");
    // Red and green squares, an eighth of the texture each: several across the box.
    m->setTexture("_MainTex", Texture::checker(64, 0xff2020ffu, 0x20ff20ffu));
    addMesh(s, makeBox(Vec3(3)), m, Vec3(0, 0, 5));
    s.find("Camera")->getComponent<Camera>()->clearMode = ClearMode::Skybox;
  });
  ScreenImage img = frame();
  const uint8_t* corner = img.at(2, 2);
  EXPECT_LE(std::max({corner[0], corner[1], corner[2]}), 2) << "no sky: the cleared black";
  // Across the box's face every pixel has the material's white, not the checker's two colours.
  int lo = 255, hi = 0;
  for (int x = kW / 2 - 15; x <= kW / 2 + 15; ++x) {
    const uint8_t* p = img.at(x, kH / 2);
    lo = std::min({lo, int(p[0]), int(p[1])}), hi = std::max({hi, int(p[0]), int(p[1])});
  }
  EXPECT_GT(lo, 200) << "white, untextured";
  EXPECT_LE(hi - lo, 3);
}

TEST(LeaveOutOption, TakesTheFourPartsAndRefusesAnyOther) {
  struct Case {
    const char* value;
    bool ok;
  };
  const Case cases[] = {{"sky", true},
                        {"sky,textures,hud,shading", true},
                        {"hud,", true},
                        {"sky,clouds", false},
                        {"SKY", false}};
  for (const Case& c : cases) {
    AppConfig cfg;
    const char* argv[] = {"skidline", "--leave-out", c.value};
    ParseResult r = parseCommandLine(3, argv, cfg);
    EXPECT_EQ(r.ok, c.ok) << c.value << ": " << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find("no part called"), std::string::npos) << r.error;
    }
  }
}

}  // namespace
}  // namespace sk::test
