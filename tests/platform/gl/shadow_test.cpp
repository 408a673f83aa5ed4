// The sun's shadows on the real renderer: a car standing in the sun darkens the road under it,
// right up to its wheels, and the land (unlit, its light baked in) under it too where its
// material asks; a flat lit disc that casts and receives (the garage's turntable) stays free of
// acne stripes, at every level that draws shadows and with a low or a high sun.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gl/gl.h"
#include "platform/render/frustum.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

class Shadows : public RenderFixture {
 protected:
  // A camera above and behind the origin looking down on it, a sun at this elevation.
  Camera& startScene(float sunElevation, std::function<void(Scene&)> fn, float sunYaw = 30) {
    Camera& cam = start([&](Scene& s) {
      GameObject* sun = s.find("Sun");
      sun->transform().setEulerAngles(Vec3(sunElevation, sunYaw, 0));
      sun->getComponent<Light>()->shadows = LightShadows::Soft;
      sun->getComponent<Light>()->shadowStrength = 0.9f;
      auto& c = *s.find("Camera");
      c.transform().setPosition(Vec3(0, 6, -9));
      c.transform().setEulerAngles(Vec3(32, 0, 0));
      fn(s);
    });
    return cam;
  }

  // A grey road (in cells of 2 m, as a track's road is: the levels that light per vertex take
  // the sky's reflection from its vertices) and a red box of a car's size standing on it.
  GameObject& addRoadAndCar(Scene& s) {
    addMesh(s, makePlane(Vec2(60), 30), litMaterial({0.35f, 0.35f, 0.37f, 1}), Vec3(0), "road")
        .getComponent<MeshRenderer>()
        ->castShadows = false;
    return addMesh(s, makeBox(Vec3(1.8f, 1.2f, 4.4f)), litMaterial({0.7f, 0.1f, 0.1f, 1}),
                   Vec3(0, 0.6f, 0), "car");
  }

  // The pixel where a world point shows.
  static Vec2 pixelOf(Camera& cam, Vec3 p) {
    Vec4 c = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(p, 1);
    Vec2 ndc(c.x / c.w, c.y / c.w);
    return Vec2((ndc.x * 0.5f + 0.5f) * kW, (0.5f - ndc.y * 0.5f) * kH);
  }

  // The luminance at n points evenly from a to b.
  static std::vector<int> profile(const ScreenImage& img, Camera& cam, Vec3 a, Vec3 b, int n) {
    std::vector<int> l;
    for (int i = 0; i < n; ++i) {
      Vec2 p = pixelOf(cam, a + (b - a) * (float(i) / float(n - 1)));
      l.push_back(luminance(img.at(int(p.x), int(p.y))));
    }
    return l;
  }

  // Mean and standard deviation of the luminance over a square of pixels.
  static void patchStats(const ScreenImage& img, Vec2 centre, int half, float& mean, float& dev) {
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = int(centre.y) - half; y <= int(centre.y) + half; ++y)
      for (int x = int(centre.x) - half; x <= int(centre.x) + half; ++x) {
        double l = luminance(img.at(x, y));
        sum += l, sum2 += l * l, ++n;
      }
    mean = float(sum / n);
    dev = float(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
  }
};

// Where the sun's ray through p meets the ground.
Vec3 groundUnder(Vec3 p, Vec3 sunForward) {
  return p + sunForward * (p.y / -sunForward.y);
}

TEST_F(Shadows, ACarInTheSunDarkensTheRoadUnderItUpToItsWheels) {
  for (int level : {2, 3, 5}) {
    SCOPED_TRACE(quality(engine).levels()[level].name);
    GameObject* car = nullptr;
    Camera& cam = startScene(
        40, [&](Scene& s) { car = &addRoadAndCar(s); }, 90);
    quality(engine).setLevel(level);
    // The sun shines from the car's left: the shadow lies on the road to its right.
    Vec3 sunFwd = engine.scene().find("Sun")->transform().forward();
    Vec3 edge = groundUnder(Vec3(0.9f, 1.2f, 0), sunFwd);
    Vec2 middle = pixelOf(cam, (edge + Vec3(0.9f, 0, 0)) * 0.5f);
    Vec2 contact = pixelOf(cam, Vec3(1.1f, 0, 0));  // 0.2 m off the car's flank
    Vec2 sunny = pixelOf(cam, Vec3(-3, 0, 0));
    frame();  // the first frame's shadow map is drawn before the scene's objects are gathered
    ScreenImage shaded = frame();
    car->getComponent<MeshRenderer>()->castShadows = false;
    ScreenImage plain = frame();
    float lit = luminance(plain.at(int(sunny.x), int(sunny.y)));
    EXPECT_GT(lit, 40) << "the road is lit";
    EXPECT_LT(luminance(shaded.at(int(middle.x), int(middle.y))), lit * 0.75f)
        << "the shadow's middle at " << middle.x << "," << middle.y;
    EXPECT_LT(luminance(shaded.at(int(contact.x), int(contact.y))), lit * 0.8f)
        << "no gap between the car and its shadow at " << contact.x << "," << contact.y;
    EXPECT_NEAR(luminance(shaded.at(int(sunny.x), int(sunny.y))), lit, 3)
        << "the open road keeps its light";
    car->getComponent<MeshRenderer>()->castShadows = true;
  }
}

// Casters whose shadow cannot reach the view are left out of the map; one behind the camera
// whose shadow the sun throws forward into the view still casts it.
TEST_F(Shadows, AWallBehindTheCameraShadowsTheRoadAheadWhenTheSunIsBehindIt) {
  for (int level : {2, 3}) {
    SCOPED_TRACE(quality(engine).levels()[level].name);
    Camera& cam = startScene(
        30,
        [&](Scene& s) {
          addMesh(s, makePlane(Vec2(80), 40), litMaterial({0.35f, 0.35f, 0.37f, 1}), Vec3(0),
                  "road")
              .getComponent<MeshRenderer>()
              ->castShadows = false;
          addMesh(s, makeBox(Vec3(30, 12, 1)), litMaterial({0.5f, 0.5f, 0.5f, 1}), Vec3(0, 6, -14),
                  "wall");
        },
        0);
    quality(engine).setLevel(level);
    Vec2 wall = pixelOf(cam, Vec3(0, 6, -14));
    Vec4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(0, 6, -14, 1);
    ASSERT_LT(clip.w, 0) << "the wall is behind the camera (" << wall.x << "," << wall.y << ")";
    // The wall's top throws its shadow 12 / tan 30 = 20.8 m forward, to z 6.8.
    Vec2 shade = pixelOf(cam, Vec3(0, 0, 0)), sunny = pixelOf(cam, Vec3(0, 0, 12));
    ASSERT_TRUE(shade.y > 0 && shade.y < kH && sunny.y > 0 && sunny.y < kH);
    frame();
    ScreenImage img = frame();
    float lit = luminance(img.at(int(sunny.x), int(sunny.y)));
    EXPECT_GT(lit, 40);
    EXPECT_LT(luminance(img.at(int(shade.x), int(shade.y))), lit * 0.75f)
        << "the wall's shadow at " << shade.x << "," << shade.y;
  }
}

TEST(ShadowReach, ACasterCountsWhereItsShadowCanFallInView) {
  // Looking down +z from the origin; the sun's light falls along dir.
  const Mat4 view = glm::lookAtLH(Vec3(0, 2, 0), Vec3(0, 2, 1), Vec3(0, 1, 0));
  const render::Frustum fr(glm::perspectiveLH_NO(glm::radians(60.0f), 1.6f, 0.3f, 1000.0f) * view);
  const Vec3 eye(0, 2, 0), fromBehind = glm::normalize(Vec3(0, -1, 1)),
                           fromAhead = glm::normalize(Vec3(0, -1, -1));
  struct Case {
    const char* what;
    Vec3 mn, mx, light;
    float reach;
    bool counts;
  };
  for (const Case& c : {
           Case{"in view", Vec3(-1, 0, 8), Vec3(1, 2, 12), fromAhead, 40, true},
           Case{"behind, shadow thrown forward", Vec3(-1, 0, -6), Vec3(1, 4, -4), fromBehind, 40,
                true},
           Case{"behind, shadow thrown back", Vec3(-1, 0, -6), Vec3(1, 4, -4), fromAhead, 40,
                false},
           Case{"beside, shadow thrown away", Vec3(-30, 0, -2), Vec3(-28, 2, 0),
                glm::normalize(Vec3(-1, -1, 0)), 40, false},
           Case{"ahead, past the shadows' reach", Vec3(-1, 0, 70), Vec3(1, 2, 72), fromAhead, 40,
                false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render::shadowInView(fr, eye, c.reach, c.light, c.mn, c.mx), c.counts);
  }
}

TEST_F(Shadows, SoftShadowsFadeWiderThanHardOnesWithoutSteps) {
  // The shadow's outer edge beside a box, across it: how far the light takes to come back (from
  // 15 % to 85 % of the way) and the largest jump between two samples in a row, at High (hard
  // shadows) and Very High (soft ones), whose maps have texels of one size.
  float width[2], jump[2];
  for (int k = 0; k < 2; ++k) {
    int level = 3 + k;
    SCOPED_TRACE(quality(engine).levels()[level].name);
    Camera& cam = startScene(
        40, [&](Scene& s) { addRoadAndCar(s); }, 90);
    quality(engine).setLevel(level);
    Vec3 sunFwd = engine.scene().find("Sun")->transform().forward();
    Vec3 edge = groundUnder(Vec3(0.9f, 1.2f, 0), sunFwd);
    // Close over the edge: a shadow map's texel spans a few pixels.
    cam.transform().setPosition(edge + Vec3(0, 2.5f, -2.5f));
    cam.transform().setEulerAngles(Vec3(45, 0, 0));
    frame();
    const int n = 400;
    std::vector<int> l = profile(frame(), cam, edge - Vec3(0.6f, 0, 0), edge + Vec3(0.6f, 0, 0), n);
    int lo = *std::min_element(l.begin(), l.end()), hi = *std::max_element(l.begin(), l.end());
    ASSERT_GT(hi - lo, 20) << "no shadow's edge between " << lo << " and " << hi;
    int between = 0, most = 0;
    for (int i = 0; i < n; ++i) {
      between += l[i] > lo + (hi - lo) * 0.15f && l[i] < hi - (hi - lo) * 0.15f;
      if (i > 0) most = std::max(most, std::abs(l[i] - l[i - 1]));
    }
    width[k] = 1.2f * float(between) / float(n);
    jump[k] = float(most) / float(hi - lo);
  }
  EXPECT_GT(width[1], width[0] * 1.5f) << "soft " << width[1] << " m, hard " << width[0] << " m";
  // softpipe (the arm64 leg's rasteriser) compares a shadow at the nearest texel, unfiltered
  // (a hard edge there jumps all the way at once): the soft edge steps by its two taps.
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (gpu && std::strstr(gpu, "softpipe")) return;
  EXPECT_LT(jump[1], 0.3f) << "the soft edge comes back in steps of up to " << jump[1]
                           << " of its range (hard: " << jump[0] << ")";
}

TEST_F(Shadows, BakedLandTakesTheSunsShadowWhereItsMaterialAsks) {
  // level, whether the land asks for shadows, whether it darkens under the car
  struct Case {
    int level;
    bool asks, darkens;
  };
  for (Case c : {Case{0, true, false}, Case{2, true, true}, Case{3, true, true},
                 Case{5, true, true}, Case{3, false, false}}) {
    SCOPED_TRACE(quality(engine).levels()[c.level].name + (c.asks ? "" : ", not asked"));
    Camera& cam = startScene(
        40,
        [&](Scene& s) {
          auto land = litMaterial({0.5f, 0.6f, 0.4f, 1}, "Unlit");
          if (c.asks) land->setFloat("_BakedShadows", 1);
          addMesh(s, makePlane(Vec2(60), 30), land, Vec3(0), "land")
              .getComponent<MeshRenderer>()
              ->castShadows = false;
          addMesh(s, makeBox(Vec3(1.8f, 1.2f, 4.4f)), litMaterial({0.7f, 0.1f, 0.1f, 1}),
                  Vec3(0, 0.6f, 0), "car");
        },
        90);
    quality(engine).setLevel(c.level);
    Vec3 sunFwd = engine.scene().find("Sun")->transform().forward();
    Vec2 middle =
        pixelOf(cam, (groundUnder(Vec3(0.9f, 1.2f, 0), sunFwd) + Vec3(0.9f, 0, 0)) * 0.5f);
    Vec2 sunny = pixelOf(cam, Vec3(-3, 0, 0));
    frame();
    ScreenImage img = frame();
    float lit = luminance(img.at(int(sunny.x), int(sunny.y)));
    float shade = luminance(img.at(int(middle.x), int(middle.y)));
    EXPECT_GT(lit, 40) << "the land keeps its baked light";
    if (c.darkens)
      EXPECT_LT(shade, lit * 0.75f) << "under the car at " << middle.x << "," << middle.y;
    else
      EXPECT_NEAR(shade, lit, 3) << "no shadow at " << middle.x << "," << middle.y;
  }
}

TEST_F(Shadows, AFlatLitTurntableHasNoStripes) {
  for (int level : {2, 3, 4, 5})
    for (float elevation : {15.0f, 35.0f, 60.0f}) {
      SCOPED_TRACE(quality(engine).levels()[level].name + ", sun at " +
                   std::to_string(int(elevation)));
      Camera& cam = startScene(elevation, [&](Scene& s) {
        // The garage's turntable: a wide flat disc that casts as well as receives.
        addMesh(s, makeCylinder(0.5f, 1, 48), litMaterial({0.45f, 0.45f, 0.48f, 1}),
                Vec3(0, -0.04f, 0), "turntable")
            .transform()
            .setLocalScale(Vec3(8, 0.08f, 8));
      });
      quality(engine).setLevel(level);
      Vec2 centre = pixelOf(cam, Vec3(0, 0, 0.5f));
      float mean = 0, dev = 0;
      frame();
      ScreenImage shaded = frame();
      patchStats(shaded, centre, 10, mean, dev);
      engine.scene().find("Sun")->getComponent<Light>()->shadows = LightShadows::None;
      float plainMean = 0, plainDev = 0;
      patchStats(frame(), centre, 10, plainMean, plainDev);
      EXPECT_LT(dev, plainDev + 1.5f) << "stripes: the patch varies more than the unshadowed one";
      EXPECT_NEAR(mean, plainMean, 2.0f) << "a lit face darkened by its own shadow";
    }
}

}  // namespace
}  // namespace sk::test
