// The window on OpenGL ES 3.0, as on phones: asked for with --gles, and taken by itself where the
// driver offers no desktop GL 3.3 core context (Mesa told to offer only GL 3.0 stands in for such
// a driver). The render fixture fails any test whose frames raised a GL error, so the whole GL
// suite run with SKIDLINE_GLES=1 (as CI does) checks every pass on ES.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/gl/gl.h"
#include "support/game_binary.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

class GlesContext : public RenderFixture {
 protected:
  void SetUp() override {
    cfg.options["--gles"] = "";
    RenderFixture::SetUp();
  }
};

TEST_F(GlesContext, AskedForItTheWindowDrawsTheLitSceneOnEs) {
  start([](Scene& s) {
    addMesh(s, makeBox(Vec3(2)), litMaterial({0.8f, 0.05f, 0.05f, 1}), Vec3(0, 0, 5))
        .transform()
        .setEulerAngles(Vec3(20, 30, 0));
  });
  EXPECT_FALSE(gl::isDesktop());
  for (int level = 0; level < static_cast<int>(quality(engine).levels().size()); ++level) {
    quality(engine).setLevel(level);
    ScreenImage img = frame();
    const uint8_t* p = img.at(kW / 2, kH / 2);
    EXPECT_GT(p[0], p[1] + 60) << quality(engine).current().name << ": the red box";
    EXPECT_LT(luminance(img.at(2, 2)), 10) << quality(engine).current().name << ": the background";
  }
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), f)) out += buf.data();
  pclose(f);
  return out;
}

TEST(GlesFallback, WithoutDesktopGl33TheGameTakesEsAndDraws) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto dir = std::filesystem::temp_directory_path() / ("skidline_gles_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto shot = dir / "race.png";
  std::string out = run("MESA_GL_VERSION_OVERRIDE=3.0 SKIDLINE_GLES=0 " + gameShellCommand() +
                        " --data-dir " + dir.string() +
                        " --scene renderDemo --size 320x180 --frames 6 --no-sound"
                        " --screenshot-at-frame 5 " +
                        shot.string() + " 2>&1");
  if (out.find("Mesa") == std::string::npos)
    GTEST_SKIP() << "not Mesa: the override does not apply";
  EXPECT_NE(out.find("trying OpenGL ES 3.0"), std::string::npos) << out;
  EXPECT_NE(out.find("OpenGL ES 3"), std::string::npos) << out;
  EXPECT_EQ(out.find("GL error"), std::string::npos) << out;
  std::ifstream f(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  Texture t;
  std::string err;
  ASSERT_TRUE(decodeImage(bytes, t, err)) << err << "\n" << out;
  // The demo's car on its lot under the sky, not a black or cleared window.
  int lit = 0;
  for (size_t i = 0; i + 3 < t.pixels.size(); i += 4 * 97)
    lit += (t.pixels[i] + t.pixels[i + 1] + t.pixels[i + 2]) > 120;
  EXPECT_GT(lit, static_cast<int>(t.pixels.size() / (4 * 97)) / 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sk::test
