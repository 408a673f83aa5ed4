// The planar reflection probe on a headless window device (cameras render, their listeners run,
// nothing is drawn), its mirror and clip-plane math against hand-worked values, and the cube-map
// probe that RefreshProbe keeps asking for new pictures.
//   PlanarMirrorMath   the mirror matrix, pose and oblique projection by hand-worked values
//   PlanarProbe        texture and size, the levels that draw no mirror, cameras it skips,
//                      normals and background, several probes; RefreshProbe's cube probe
#include <gtest/gtest.h>

#include <memory>

#include "effects/PlanarReflectionsProbe.h"
#include "effects/RefreshProbe.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/reflection_probe.h"
#include "platform/render/skybox.h"
#include "platform/window/window_device.h"
#include "support/log_capture.h"

namespace game::test {
namespace {

using sk::Vec3;
using sk::Vec4;

void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(PlanarMirrorMath, MirrorMatrixAndPoseForGivenPlanes) {
  // The floor y = 2: a point 3 above it lands 3 below; directions flip their y.
  sk::Mat4 m = mirrorMatrix(Vec3(0, 1, 0), Vec3(7, 2, -4));
  expectNear(Vec3(m * Vec4(1, 5, 1, 1)), Vec3(1, -1, 1), "floor point");
  expectNear(Vec3(m * Vec4(0.6f, -0.8f, 0, 0)), Vec3(0.6f, 0.8f, 0), "floor direction");
  // A wall x + z = 0 (normal (1, 0, 1)/sqrt 2): (1, 0, 0) goes to (0, 0, -1).
  float r = std::sqrt(0.5f);
  sk::Mat4 w = mirrorMatrix(Vec3(r, 0, r), Vec3(0));
  expectNear(Vec3(w * Vec4(1, 0, 0, 1)), Vec3(0, 0, -1), "wall point");
  expectNear(Vec3(w * Vec4(0, 4, 0, 1)), Vec3(0, 4, 0), "on the wall's axis");

  // A camera 1.5 m above the floor y = 0 at z = -5, looking down 30 degrees.
  Vec3 f(0, -0.5f, std::sqrt(0.75f)), u(0, std::sqrt(0.75f), 0.5f);
  MirrorPose p = mirrorPose(Vec3(0, 1, 0), Vec3(0), Vec3(0, 1.5f, -5), f, u);
  expectNear(p.position, Vec3(0, -1.5f, -5), "mirrored camera");
  expectNear(p.forward, Vec3(0, 0.5f, std::sqrt(0.75f)), "looks up as much");
  expectNear(p.up, Vec3(0, -std::sqrt(0.75f), 0.5f), "up mirrored");
  // The pose agrees with the matrix.
  sk::Mat4 fm = mirrorMatrix(Vec3(0, 1, 0), Vec3(0));
  expectNear(Vec3(fm * Vec4(0, 1.5f, -5, 1)), p.position, "matrix and pose");
}

TEST(PlanarMirrorMath, ObliqueProjectionPutsTheNearPlaneOnTheMirror) {
  // A camera at the origin looking along +z; the plane z = 4 in camera space, kept side beyond.
  sk::Mat4 view(1);
  Vec4 plane = cameraSpacePlane(view, Vec3(0, 0, 1), Vec3(0, 0, 4));
  EXPECT_EQ(plane, Vec4(0, 0, 1, -4));
  sk::Mat4 proj = sk::perspectiveLH(60, 1, 0.3f, 100);
  // Lengyel's form, worked by hand for this projection: row 2 becomes
  // c * 2 / (c . q) - row 3 with q = inverse(proj) * (0, 0, 1, 1) (the far point, w = 1/100).
  sk::Mat4 inv = glm::inverse(proj);
  Vec4 q = inv * Vec4(0, 0, 1, 1);
  EXPECT_NEAR(q.z / q.w, 100, 1e-2);
  Vec4 c = plane * (2.0f / glm::dot(plane, q));
  Vec4 row2 = c - Vec4(0, 0, 1, 0);
  // Expected clip z for the points on and beyond the plane.
  auto ndcZ = [&](const sk::Mat4& m, Vec3 p) {
    Vec4 h = m * Vec4(p, 1);
    return h.z / h.w;
  };
  sk::Engine engine;
  engine.registerScene("oblique", [](sk::Scene& s) {
    s.createObject("cam").addComponent<sk::Camera>().fieldOfView = 60;
  });
  ASSERT_TRUE(engine.loadSceneNow("oblique"));
  sk::Camera& cam = *engine.scene().find("cam")->getComponent<sk::Camera>();
  cam.setProjectionMatrix(proj);
  sk::Mat4 o = cam.calculateObliqueMatrix(plane);
  for (int col = 0; col < 4; ++col) EXPECT_NEAR(o[col][2], row2[col], 1e-4) << "column " << col;
  EXPECT_NEAR(ndcZ(o, Vec3(0, 0, 4)), -1, 1e-4) << "the plane is the near plane";
  EXPECT_NEAR(ndcZ(o, Vec3(1, -1, 4)), -1, 1e-4) << "all of it";
  EXPECT_LT(ndcZ(o, Vec3(0, 0, 3)), -1) << "in front of the mirror: clipped";
  EXPECT_GT(ndcZ(o, Vec3(0, 0, 50)), -1) << "beyond it: kept";
  EXPECT_LT(ndcZ(o, Vec3(0, 0, 50)), 1);
  // x and y are untouched: the picture is the same, only the near plane moved.
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(o[col][0], proj[col][0]);
    EXPECT_EQ(o[col][1], proj[col][1]);
  }
}

class PlanarProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    sk::quality(engine).setLevel(1);  // the cheapest level draws no mirrors
    setMirrorScale(1);
    cfg.headless = true;
    cfg.width = 640;
    cfg.height = 360;
    device = sk::makeWindowDevice(cfg, engine);
    engine.addModule(device.get());
  }
  void TearDown() override {
    engine.shutdown();
    engine.removeModule(device.get());
    device.reset();
  }
  // A main camera above a floor probe that faces up.
  sk::Scene& load(std::function<void(sk::Scene&)> more = {}) {
    engine.registerScene("mirror", [more](sk::Scene& s) {
      auto& cam = s.createObject("Main Camera");
      cam.tag = "MainCamera";
      cam.addComponent<sk::Camera>();
      cam.transform().setPosition(Vec3(0, 2, -6));
      auto& floor = s.createObject("floor");
      floor.transform().setPosition(Vec3(0, 0.5f, 0));
      floor.transform().setEulerAngles(Vec3(-90, 0, 0));  // forward points up
      floor.addComponent<PlanarReflectionsProbe>();
      if (more) more(s);
    });
    EXPECT_TRUE(engine.loadSceneNow("mirror"));
    return engine.scene();
  }
  PlanarReflectionsProbe& probe() {
    return *engine.scene().find("floor")->getComponent<PlanarReflectionsProbe>();
  }
  sk::Camera& mainCam() { return *sk::Camera::main(engine.scene()); }
  void setMirrorScale(float share) {
    std::vector<sk::QualityLevel> levels = sk::quality(engine).levels();
    levels[1].mirrorScale = share;
    sk::quality(engine).setLevels(std::move(levels));
  }
  // What the probe published while cam rendered: seen by a listener added after the probe's.
  struct Seen {
    std::shared_ptr<sk::Texture> tex;
    int renders = 0;
  };
  void watch(Seen& seen, const std::string& name) {
    sk::Camera::addBeforeRender(&seen, "watch", [&seen, name](sk::Camera& c) {
      if (c.cameraType == sk::CameraType::Reflection) return;
      seen.tex = sk::graphics::globalTexture(c.engine(), name);
      ++seen.renders;
    });
  }
  void unwatch(Seen& seen) { sk::Camera::removeBeforeRender(&seen, "watch"); }

  sk::AppConfig cfg;
  sk::Engine engine;
  std::unique_ptr<sk::EngineModule> device;
};

TEST_F(PlanarProbe, DefaultsReflectInTheHorizontalPlaneIntoTexture1) {
  load();
  PlanarReflectionsProbe& p = probe();
  expectNear(p.GetNormal(), Vec3(0, 1, 0), "forward points up");
  EXPECT_EQ(p.textureName(), "_PlanarReflectionsTex1");
  EXPECT_EQ(p.reflectionCamera(), nullptr) << "made at the first pre-render";
  Seen seen;
  watch(seen, "_PlanarReflectionsTex1");
  engine.frame(1.0f / 60);
  unwatch(seen);
  sk::Camera* rc = p.reflectionCamera();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->gameObject().name, "PRCamera" + std::to_string(rc->gameObject().handle().index));
  EXPECT_EQ(rc->cameraType, sk::CameraType::Reflection);
  EXPECT_FALSE(rc->enabled()) << "renders only when the probe says";
  EXPECT_EQ(rc->farClipPlane, 1000);
  // The main camera at y 2 mirrored in y 0.5 sits at y -1.
  expectNear(rc->transform().position(), Vec3(0, -1, -6), "mirrored camera");
  ASSERT_NE(seen.tex, nullptr) << "published while the camera rendered";
  auto* rt = dynamic_cast<sk::RenderTexture*>(seen.tex.get());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->width, 640);
  EXPECT_EQ(rt->height, 360);
  EXPECT_EQ(rt->depthBits, 24);
  EXPECT_FALSE(rt->isCreated()) << "released after the camera rendered";
  EXPECT_FALSE(rc->targetTexture);
  EXPECT_EQ(sk::graphics::globalTexture(engine, "_PlanarReflectionsTex1"), nullptr);
  // The projection is the oblique one: the floor point under the camera is on its near plane.
  sk::Mat4 vp = rc->projectionMatrix() * rc->worldToCameraMatrix();
  Vec4 h = vp * Vec4(0, 0.5f, 0, 1);
  EXPECT_NEAR(h.z / h.w, -1, 1e-3);
}

TEST_F(PlanarProbe, TextureSizeIsTheCamerasTimesTheQualityAndTheLevelsShareTruncated) {
  struct Case {
    int w, h;
    float quality, levelShare;
    int tw, th;
  };
  const Case cases[] = {{1920, 1080, 0.5f, 1, 960, 540},
                        {801, 601, 0.5f, 1, 400, 300},
                        {640, 360, 1, 1, 640, 360},
                        {100, 100, 0.333f, 1, 33, 33},
                        {1920, 1080, 0.5f, 0.5f, 480, 270}};
  load();
  for (const Case& c : cases) {
    mainCam().targetTexture =
        sk::AssetRef<sk::RenderTexture>(std::make_shared<sk::RenderTexture>(c.w, c.h, 24));
    probe().reflectionsQuality = c.quality;
    setMirrorScale(c.levelShare);
    Seen seen;
    watch(seen, "_PlanarReflectionsTex1");
    engine.frame(1.0f / 60);
    unwatch(seen);
    ASSERT_NE(seen.tex, nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(seen.tex->width, c.tw) << c.w << "x" << c.h << " at " << c.quality;
    EXPECT_EQ(seen.tex->height, c.th) << c.w << "x" << c.h << " at " << c.quality;
  }
  // A quality of 0 gives an empty texture: nothing is rendered, one log line for it.
  sk::test::LogCapture log;
  probe().reflectionsQuality = 0;
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(log.count("draws nothing"), 1);
}

TEST_F(PlanarProbe, TheCheapestLevelDrawsNoMirror) {
  load();
  Seen seen;
  watch(seen, "_PlanarReflectionsTex1");
  sk::quality(engine).setLevel(0);
  engine.frame(1.0f / 60);
  EXPECT_EQ(seen.tex, nullptr) << "the surfaces reflect their surroundings instead";
  sk::quality(engine).setLevel(1);
  engine.frame(1.0f / 60);
  unwatch(seen);
  EXPECT_NE(seen.tex, nullptr);
}

TEST_F(PlanarProbe, AMirrorNoCameraSeesIsNotDrawn) {
  // A wet patch that shows texture 1, and a camera that turns towards it and away.
  load([](sk::Scene& s) {
    auto wet = std::make_shared<sk::Material>("Reflective");
    auto& patch = s.createObject("wet patch");
    patch.transform().setPosition(Vec3(0, 0.5f, 10));
    auto& r = patch.addComponent<sk::MeshRenderer>();
    r.mesh = sk::AssetRef<sk::MeshData>(sk::makePlane(sk::Vec2(4)));
    r.materials = {sk::AssetRef<sk::Material>(wet)};
  });
  Seen seen;
  watch(seen, "_PlanarReflectionsTex1");
  struct Case {
    Vec3 lookAt;
    bool drawn;
  };
  const Case cases[] = {
      {Vec3(0, 0.5f, 10), true}, {Vec3(0, 2, -20), false}, {Vec3(0, 0, 10), true}};
  for (const Case& c : cases) {
    mainCam().transform().lookAt(c.lookAt);
    seen.tex = nullptr;
    engine.frame(1.0f / 60);
    EXPECT_EQ(seen.tex != nullptr, c.drawn) << "looking at z " << c.lookAt.z;
  }
  unwatch(seen);
}

TEST_F(PlanarProbe, SkipsReflectionSceneViewAndIgnoredCameras) {
  load([](sk::Scene& s) {
    auto& extra = s.createObject("second");
    extra.addComponent<sk::Camera>().depth = 1;
  });
  PlanarReflectionsProbe& p = probe();
  sk::Camera& second = *engine.scene().find("second")->getComponent<sk::Camera>();
  struct Case {
    sk::CameraType type;
    bool renderInEditor, ignored, skipped;
  };
  const Case cases[] = {
      {sk::CameraType::Game, false, false, false},
      {sk::CameraType::Game, false, true, true},
      {sk::CameraType::Reflection, true, false, true},
      {sk::CameraType::SceneView, false, false, true},
      {sk::CameraType::SceneView, true, false, false},
  };
  for (const Case& c : cases) {
    second.cameraType = c.type;
    p.renderInEditor = c.renderInEditor;
    if (c.ignored) p.IgnoreCamera(&second);
    EXPECT_EQ(p.CheckCamera(second), c.skipped);
    // The real render: a skipped camera sees no texture of this probe.
    std::shared_ptr<sk::Texture> seen;
    bool rendered = false;
    sk::Camera::addBeforeRender(&seen, "watch", [&](sk::Camera& cam) {
      if (&cam != &second) return;
      rendered = true;
      seen = sk::graphics::globalTexture(engine, "_PlanarReflectionsTex1");
    });
    engine.frame(1.0f / 60);
    sk::Camera::removeBeforeRender(&seen, "watch");
    EXPECT_TRUE(rendered);
    EXPECT_EQ(seen == nullptr, c.skipped) << static_cast<int>(c.type) << " ignored " << c.ignored;
    p.ClearIgnoredList();
  }
  // The ignore list: no duplicates, removal, clearing.
  p.IgnoreCamera(&second);
  p.IgnoreCamera(&second);
  EXPECT_TRUE(p.IsIgnoring(&second));
  p.UnignoreCamera(&second);
  EXPECT_FALSE(p.IsIgnoring(&second)) << "added once, so one removal frees it";
  p.UnignoreCamera(&second);
  p.IgnoreCamera(&mainCam());
  p.ClearIgnoredList();
  EXPECT_FALSE(p.IsIgnoring(&mainCam()));
}

TEST_F(PlanarProbe, NormalRuleAndBackgroundSettings) {
  load([](sk::Scene& s) {
    s.find("Main Camera")->addComponent<sk::Skybox>().material =
        sk::AssetRef<sk::Material>(std::make_shared<sk::Material>("Skybox/Gradient"));
  });
  PlanarReflectionsProbe& p = probe();
  struct Case {
    Vec3 custom, expected;
  };
  const Case cases[] = {{Vec3(0), Vec3(0, 1, 0)},
                        {Vec3(0, 2, 0), Vec3(0, 1, 0)},
                        {Vec3(3, 0, 4), Vec3(0.6f, 0, 0.8f)},
                        {Vec3(0, 1e-6f, 0), Vec3(0)}};
  p.useCustomNormal = true;
  for (const Case& c : cases) {
    p.customNormal = c.custom;
    expectNear(p.GetNormal(), c.expected, "custom normal");
  }
  p.useCustomNormal = false;
  // renderBackground: the reflection clears like the camera and takes its sky; off, no clear.
  mainCam().clearMode = sk::ClearMode::SolidColor;
  engine.frame(1.0f / 60);
  sk::Camera& rc = *p.reflectionCamera();
  EXPECT_EQ(rc.clearMode, sk::ClearMode::SolidColor);
  auto* sky = rc.gameObject().getComponent<sk::Skybox>();
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->material.get(), mainCam().gameObject().getComponent<sk::Skybox>()->material.get());
  EXPECT_TRUE(sky->enabled());
  p.renderBackground = false;
  engine.frame(1.0f / 60);
  EXPECT_EQ(rc.clearMode, sk::ClearMode::Nothing);
  EXPECT_FALSE(sky->material);
  EXPECT_FALSE(sky->enabled());
}

TEST_F(PlanarProbe, DisablingDestroysTheReflectionCameraAndSeveralProbesKeepTheirOwn) {
  load([](sk::Scene& s) {
    auto& wet = s.createObject("wet");
    wet.addComponent<PlanarReflectionsProbe>().targetTextureID = 3;
  });
  PlanarReflectionsProbe& p = probe();
  auto& wet = *engine.scene().find("wet")->getComponent<PlanarReflectionsProbe>();
  Seen one, three;
  watch(one, "_PlanarReflectionsTex1");
  watch(three, "_PlanarReflectionsTex3");
  engine.frame(1.0f / 60);
  unwatch(one);
  unwatch(three);
  ASSERT_NE(one.tex, nullptr);
  ASSERT_NE(three.tex, nullptr);
  EXPECT_NE(one.tex, three.tex);
  EXPECT_NE(p.reflectionCamera(), wet.reflectionCamera());

  sk::Ref<sk::GameObject> first = &p.reflectionCamera()->gameObject();
  p.setEnabled(false);
  EXPECT_EQ(p.reflectionCamera(), nullptr);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(first) << "destroyed at the end of the frame";
  p.setEnabled(true);
  engine.frame(1.0f / 60);
  ASSERT_NE(p.reflectionCamera(), nullptr) << "made again";
  EXPECT_NE(&p.reflectionCamera()->gameObject(), first.get());

  // Finding probes by number, in scene order; none for an unused number.
  EXPECT_EQ(PlanarReflectionsProbe::FindProbesRenderingTo(engine.scene(), 2).size(), 0u);
  EXPECT_EQ(PlanarReflectionsProbe::FindProbeRenderingTo(engine.scene(), 2), nullptr);
  EXPECT_EQ(PlanarReflectionsProbe::FindProbeRenderingTo(engine.scene(), 3), &wet);
  wet.targetTextureID = 1;
  auto both = PlanarReflectionsProbe::FindProbesRenderingTo(engine.scene(), 1);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], &p);
  wet.gameObject().setActive(false);
  EXPECT_EQ(PlanarReflectionsProbe::FindProbesRenderingTo(engine.scene(), 1).size(), 1u);
  // Destroying the probe takes its camera and listeners with it.
  engine.scene().destroy(p.gameObject());
  engine.frame(1.0f / 60);
  engine.frame(1.0f / 60);
}

TEST_F(PlanarProbe, RefreshProbeKeepsTheCubeProbeRendering) {
  sk::quality(engine).setLevel(2);
  load([](sk::Scene& s) {
    auto& o = s.createObject("probe");
    o.addComponent<sk::ReflectionProbe>();
    o.addComponent<RefreshProbe>();
    s.createObject("lonely").addComponent<RefreshProbe>();
  });
  sk::ReflectionProbe& rp = *engine.scene().find("probe")->getComponent<sk::ReflectionProbe>();
  auto& refresh = *engine.scene().find("probe")->getComponent<RefreshProbe>();
  engine.frame(1.0f / 60);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(refresh.isInvoking("UpdateProbe"));
  EXPECT_FALSE(
      engine.scene().find("lonely")->getComponent<RefreshProbe>()->isInvoking("UpdateProbe"))
      << "no probe beside it: nothing to refresh";
  // The top level renders a face every other frame while requests keep coming.
  sk::quality(engine).setLevel(5);
  uint64_t before = rp.facesRendered();
  for (int i = 0; i < 12; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(rp.facesRendered() - before, 6u);
  EXPECT_EQ(rp.pendingFaces(), 5) << "asked again every 1/60 s, one face done since";
  // Medium spreads them out: one face every third frame.
  sk::quality(engine).setLevel(2);
  before = rp.facesRendered();
  for (int i = 0; i < 12; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(rp.facesRendered() - before, 4u);
  // Without requests the round finishes and stops.
  sk::quality(engine).setLevel(3);
  refresh.cancelInvoke();
  before = rp.facesRendered();
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(rp.pendingFaces(), 0);
  EXPECT_EQ(rp.facesRendered() - before, 5u);
  // The budget grows with the quality level.
  auto facesAFrame = [](int level) {
    return double(sk::ReflectionProbe::facesPerFrame(level)) /
           sk::ReflectionProbe::framesPerFace(level);
  };
  EXPECT_LT(facesAFrame(0), facesAFrame(5));
  EXPECT_LT(sk::ReflectionProbe::faceResolution(0), sk::ReflectionProbe::faceResolution(5));
}

}  // namespace
}  // namespace game::test
