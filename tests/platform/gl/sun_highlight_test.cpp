// The levels that light per pixel light the rest at the vertices as the levels below do, and
// add what the vertices cannot hold: the sun's narrow highlight on a glossy surface, wherever it
// falls between them. The light a surface adds (its reflections) lies over its texel, as over a
// material colour, not scaled by it.
#include <cmath>

#include "support/render_fixture.h"

namespace sk::test {
namespace {

class SunHighlight : public RenderFixture {
 protected:
  // The sun ahead and 20 degrees up: its mirror image on a floor a metre below the camera lies
  // 2.75 m ahead, a fifth of the screen below its middle.
  Camera& startFloor(std::function<void(Scene&)> fn) {
    Camera& cam = start([fn](Scene& s) {
      s.find("Sun")->transform().setEulerAngles(Vec3(20, 180, 0));
      fn(s);
    });
    return cam;
  }

  int levelLit(LightingQuality lighting, bool highest) {
    const auto& levels = quality(engine).levels();
    int found = -1;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
      if (levels[i].lighting == lighting && (found < 0 || highest)) found = i;
    return found;
  }

  struct Brightest {
    int luminance = 0, x = 0, y = 0;
  };
  static Brightest brightestBelowMiddle(const ScreenImage& img) {
    Brightest b;
    for (int y = kH / 2 + 4; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (luminance(img.at(x, y)) > b.luminance) b = {luminance(img.at(x, y)), x, y};
    return b;
  }
};

TEST_F(SunHighlight, AGlossyFloorShowsTheSunBetweenItsVertices) {
  startFloor([](Scene& s) {
    // One quad: its four corners are far from the highlight.
    auto m = litMaterial({0.08f, 0.08f, 0.09f, 1});
    m->setFloat("_Glossiness", 0.9f);
    addMesh(s, makePlane(Vec2(8), 1), m, Vec3(0, -1, 5));
  });
  int perVertex = levelLit(LightingQuality::PerVertex, true);
  ASSERT_GE(perVertex, 0);
  quality(engine).setLevel(perVertex);
  ScreenImage vertices = frame();
  for (int level = levelLit(LightingQuality::PerPixel, false);
       level >= 0 && level < static_cast<int>(quality(engine).levels().size()); ++level) {
    quality(engine).setLevel(level);
    Brightest lit = brightestBelowMiddle(frame());
    std::string name = quality(engine).current().name;
    EXPECT_GE(lit.luminance, 240) << name << ": the sun's highlight";
    EXPECT_GE(lit.luminance, luminance(vertices.at(lit.x, lit.y)) + 60)
        << name << " against the vertices' light there";
    EXPECT_NEAR(lit.y, kH / 2 + kH / 5, kH / 12) << name << ": where the sun's mirror image is";
  }
}

TEST_F(SunHighlight, ATexelScalesTheLightAsTheMaterialColourDoes) {
  // The same grey as a texel on the left floor and as the colour of the right one.
  constexpr uint8_t kGrey = 110;
  float linear = std::pow((kGrey / 255.0f + 0.055f) / 1.055f, 2.4f);
  struct Case {
    const char* name;
    float gloss;
  };
  for (Case c :
       {Case{"matte, lit at the vertices", 0.35f}, Case{"glossy, with its highlight", 0.9f}}) {
    startFloor([&](Scene& s) {
      auto tex = std::make_shared<Texture>();
      tex->width = 4, tex->height = 4, tex->mipmaps = false;
      for (int i = 0; i < 16; ++i)
        tex->pixels.insert(tex->pixels.end(), {kGrey, kGrey, kGrey, 255});
      auto textured = litMaterial({1, 1, 1, 1});
      textured->setTexture("_MainTex", tex);
      auto plain = litMaterial({linear, linear, linear, 1});
      for (auto& m : {textured, plain}) m->setFloat("_Glossiness", c.gloss);
      addMesh(s, makePlane(Vec2(4, 8), 4), textured, Vec3(-2.05f, -1, 5));
      addMesh(s, makePlane(Vec2(4, 8), 4), plain, Vec3(2.05f, -1, 5));
    });
    quality(engine).setLevel(levelLit(LightingQuality::PerPixel, false));
    ScreenImage img = frame();
    // The scene is symmetric about the screen's middle column.
    for (int y = kH / 2 + 8; y < kH; y += 6)
      for (int x = 4; x < kW / 2 - 12; x += 9) {
        const uint8_t *l = img.at(x, y), *r = img.at(kW - 1 - x, y);
        // Within the sampler's sRGB decoding and the vertices' curve for the texel (a few
        // levels of 255); a reflection scaled by the texel is 60 and more off.
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(l[ch], r[ch], 12) << c.name << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace sk::test
