// A camera without post-processing draws straight into the window in display colours; with
// bloom or TAA it draws into an HDR target that a tone-mapping pass puts on the screen; with
// multisampling or a render scale into a target that is only copied. Each path shows the same
// picture, and each quality level lights the scene and draws the sky alike.
#include <cstdlib>

#include "platform/render/post_process.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

class FramePaths : public RenderFixture {
 protected:
  // A lit box in front of a gradient sky.
  Camera& startScene() {
    Camera& cam = start([](Scene& s) {
      auto m = litMaterial({0.7f, 0.12f, 0.08f, 1});
      m->setFloat("_Glossiness", 0.6f);
      addMesh(s, makeBox(Vec3(2.5f)), m, Vec3(0, 0, 5)).transform().setEulerAngles(Vec3(20, 35, 0));
      auto& camera = *s.find("Camera");
      camera.getComponent<Camera>()->clearMode = ClearMode::Skybox;
      camera.addComponent<PostProcessLayer>();
      auto& vol = camera.addComponent<PostProcessVolume>();
      auto profile = std::make_shared<PostProcessProfile>();
      BloomSettings& b = profile->addBloom();
      b.intensity = 1;
      b.threshold = 1e6f;  // nothing is that bright: the bloom passes run and add nothing
      vol.sharedProfile = AssetRef<PostProcessProfile>(profile);
    });
    layer = cam.gameObject().getComponent<PostProcessLayer>();
    return cam;
  }

  static int maxDiff(const ScreenImage& a, const ScreenImage& b, int x, int y) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.at(x, y)[c] - b.at(x, y)[c]));
    return d;
  }

  PostProcessLayer* layer = nullptr;
};

TEST_F(FramePaths, EveryPathShowsTheSamePicture) {
  startScene();
  layer->setEnabled(false);
  ScreenImage direct = frame();
  const uint8_t* box = direct.at(kW / 2, kH / 2);
  EXPECT_GT(box[0], box[1] + 40) << "the red box in the middle";
  const uint8_t* sky = direct.at(3, 3);
  EXPECT_GT(sky[2], sky[0]) << "the sky around it, drawn behind the box";

  struct Case {
    const char* name;
    bool post;
    int msaa;
    float scale;
    int tolerance;  // per channel at the sampled pixels
  };
  const Case cases[] = {
      {"HDR target and tone mapping", true, 0, 1, 4},
      {"multisampled target", false, 4, 1, 4},
      {"render scale 0.5", false, 0, 0.5f, 12},
  };
  // Inside the box and in the open sky, away from edges that multisampling and scaling move.
  const int points[][2] = {{kW / 2, kH / 2}, {kW / 2 + 8, kH / 2 - 6}, {3, 3}, {kW - 4, 6}};
  for (const Case& c : cases) {
    layer->setEnabled(c.post);
    quality(engine).setMsaa(c.msaa);
    quality(engine).setRenderScale(c.scale);
    ScreenImage img = frame();
    for (auto& p : points)
      EXPECT_LE(maxDiff(direct, img, p[0], p[1]), c.tolerance)
          << c.name << " at " << p[0] << "," << p[1];
  }
}

TEST_F(FramePaths, EveryQualityLevelLightsTheSceneAlike) {
  startScene();
  layer->setEnabled(false);
  quality(engine).setLevel(1);  // lit per pixel
  ScreenImage perPixel = frame();
  for (int level = 0; level < static_cast<int>(quality(engine).levels().size()); ++level) {
    quality(engine).setLevel(level);
    ScreenImage img = frame();
    const uint8_t* p = img.at(kW / 2, kH / 2);
    std::string name = quality(engine).current().name;
    EXPECT_GT(p[0], p[1] + 40) << name;
    EXPECT_LE(maxDiff(perPixel, img, kW / 2, kH / 2), 20) << name;
    EXPECT_LE(maxDiff(perPixel, img, 3, 3), 2) << name << ": the sky";
  }
}

TEST_F(FramePaths, EdgeSmoothingChangesTheEdgesAndNothingElse) {
  startScene();
  layer->setEnabled(false);
  ScreenImage sharp = frame();
  std::vector<QualityLevel> levels = quality(engine).levels();
  levels[0].postAntialiasing = true;
  quality(engine).setLevels(levels);
  quality(engine).setLevel(0);
  ScreenImage smooth = frame();
  // Near an edge: within two pixels of a pair of neighbours far apart in the sharp picture.
  auto nearEdge = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        int nx = std::clamp(x + dx, 0, kW - 2), ny = std::clamp(y + dy, 0, kH - 2);
        for (int c = 0; c < 3; ++c)
          if (std::abs(sharp.at(nx, ny)[c] - sharp.at(nx + 1, ny)[c]) > 30 ||
              std::abs(sharp.at(nx, ny)[c] - sharp.at(nx, ny + 1)[c]) > 30)
            return true;
      }
    return false;
  };
  int changed = 0, awayFromEdges = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (maxDiff(sharp, smooth, x, y) <= 8) continue;
      ++changed;
      if (!nearEdge(x, y)) ++awayFromEdges;
    }
  EXPECT_GT(changed, 10) << "the box's stair-stepped outline is blended";
  EXPECT_EQ(awayFromEdges, 0) << "flat areas keep their pixels";
  // A render scale still fills the window through the smoothing pass.
  quality(engine).setRenderScale(0.5f);
  ScreenImage scaled = frame();
  EXPECT_LE(maxDiff(sharp, scaled, 3, 3), 4) << "the sky";
  EXPECT_GT(scaled.at(kW / 2, kH / 2)[0], scaled.at(kW / 2, kH / 2)[1] + 40) << "the box";
}

// The vertex-lit levels put each texel through a curve that the vertices work out (their
// light, fog and display colours): the same colours, within a few levels of 255, as turning
// each pixel's light into display colours, for dark and bright texels, with fog, and near
// enough tone mapped.
TEST_F(FramePaths, TexelsInDisplayColoursFromTheVerticesMatchThePerPixelOnes) {
  Camera& cam = start([](Scene& s) {
    // Stripes from near black to near white, wide enough that filtering blends only their edges.
    auto tex = std::make_shared<Texture>();
    tex->width = 64, tex->height = 1, tex->mipmaps = false, tex->wrap = TextureWrap::Clamp;
    for (int x = 0; x < 64; ++x) {
      auto v = static_cast<uint8_t>(12 + (x / 8) * 34);
      tex->pixels.insert(tex->pixels.end(), {v, static_cast<uint8_t>(255 - v), v, 255});
    }
    auto m = litMaterial({1, 0.9f, 0.7f, 1}, "Unlit");
    m->setTexture("_MainTex", tex);
    auto& q = addMesh(s, makePlane(Vec2(1), 16), m, Vec3(0, 0, 2));
    q.transform().setEulerAngles(Vec3(-90, 0, 0));
    q.transform().setLocalScale(Vec3(4, 1, 4));
  });
  int perPixelLevel = 0;
  while (quality(engine).levels()[perPixelLevel].lighting != LightingQuality::PerPixel)
    ++perPixelLevel;
  Fog& fog = quality(engine).fog();
  fog.start = 0, fog.end = 40;  // the quad a tenth of the way in
  for (bool hdr : {false, true})
    for (bool fogOn : {false, true}) {
      cam.allowHDR = hdr;
      fog.enabled = fogOn;
      quality(engine).setLevel(perPixelLevel);
      ScreenImage perPixel = frame();
      quality(engine).setLevel(0);
      ScreenImage vertex = frame();
      int worst = 0;
      long total = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          worst = std::max(worst, maxDiff(perPixel, vertex, x, y));
          total += maxDiff(perPixel, vertex, x, y);
        }
      std::string name = std::string(hdr ? "tone mapped" : "gamma") + (fogOn ? ", fog" : "");
      // Tone mapping bends the curve more than the vertices' polynomial follows across a
      // texture from black to white (real ones span less); the fog is per vertex.
      int worstAllowed = hdr ? 20 : fogOn ? 8 : 4;
      double meanAllowed = hdr ? 13 : fogOn ? 4.5 : 2;
      EXPECT_LE(worst, worstAllowed) << name;
      EXPECT_LE(static_cast<double>(total) / (kW * kH), meanAllowed) << name;
    }
}

// The levels draw the sky from the corners of a grid and only the sun per pixel: the same sky,
// sun and halo as the per-pixel one, wherever the sun is on the screen.
TEST_F(FramePaths, TheSkyFromTheGridIsThePerPixelSky) {
  start([](Scene& s) {
    auto sky = std::make_shared<Material>("Skybox/Gradient");
    sky->setColor("_SkyColor", {0.2f, 0.4f, 0.9f, 1});
    sky->setColor("_HorizonColor", {0.8f, 0.85f, 0.9f, 1});
    sky->setColor("_GroundColor", {0.3f, 0.3f, 0.25f, 1});
    sky->setFloat("_SunSize", 0.04f);
    renderSettings(s.engine()).skybox = sky;
    s.find("Camera")->getComponent<Camera>()->clearMode = ClearMode::Skybox;
  });
  std::vector<QualityLevel> levels = quality(engine).levels();
  levels[1].skyPerPixel = true;
  quality(engine).setLevels(levels);
  struct Place {
    const char* name;
    Vec3 sunAngles;  // of the light, which shines along its forward axis
  };
  const Place places[] = {{"sun ahead, low", {15, 180, 0}},
                          {"sun at the left edge", {10, 150, 0}},
                          {"sun behind the camera", {30, 20, 0}}};
  for (const Place& p : places) {
    engine.scene().find("Sun")->transform().setEulerAngles(p.sunAngles);
    quality(engine).setLevel(1);
    ScreenImage perPixel = frame();
    quality(engine).setLevel(0);
    ScreenImage grid = frame();
    int worst = 0, brightest = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        worst = std::max(worst, maxDiff(perPixel, grid, x, y));
        brightest = std::max(brightest, luminance(grid.at(x, y)));
      }
    EXPECT_LE(worst, 5) << p.name;
    if (p.sunAngles.y > 90) {
      EXPECT_GE(brightest, 250) << p.name << ": the disc";
    }
  }
}

}  // namespace
}  // namespace sk::test
