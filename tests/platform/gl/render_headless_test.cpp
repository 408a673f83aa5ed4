// The renderer's API without a display: a headless window device, cameras and listeners,
// culling and sorting, materials, quality levels, meshes and asset fallbacks.
//   RenderHeadless     screen size, listeners, culling and sorting, shared materials,
//                      immediate draws, LOD groups (a headless device and scene)
//   PictureOptions     --quality and --render-scale
//   Quality            the table of levels and the settings
//   CameraMath         the oblique near plane
//   Meshes, Materials  generated meshes, OBJ files, material JSON and their errors
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/renderer.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"
#include "platform/window/window_device.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

namespace sk::test {
namespace {

// Builds small scenes in code, runs single frames and checks what the renderer decided through its
// counters, its last draw list and the log, so no pixels are needed. In the fixture's tests SetUp
// makes the window device and hands it to the engine, load() builds the scene, and the test then
// changes objects, quality or screen requests and reads the results, mostly after an
// engine.frame(). Draws are told apart by comparing material pointers, so a test keeps its
// materials alive and gives each group of objects its own. The tests without the fixture call
// parsers, generators and settings directly, or make an engine of their own.
class RenderHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before makeWindowDevice reads the configuration. The odd width 333 makes rounding
    // visible when the size is halved or divided by eight.
    cfg.headless = true;
    cfg.width = 333;
    cfg.height = 222;
    device = makeWindowDevice(cfg, engine);
    engine.addModule(device.get());
    // The tests read stats() and lastDraws(), so the renderer is told to build its draw lists
    // though there is no GPU. The cast relies on the active renderer being a render::Renderer.
    static_cast<render::Renderer*>(render::active(engine))->setDrawListsWithoutGpu(true);
  }
  void TearDown() override {
    // The order matters: the engine was given a plain pointer to the device, so it shuts down and
    // lets go of the module before the device is destroyed.
    engine.shutdown();
    engine.removeModule(device.get());
    device.reset();
  }
  // Registers the builder under one fixed name and loads it at once, so objects can be looked up
  // as soon as this returns. The check is an EXPECT because an ASSERT cannot be used in a function
  // that returns a value.
  Scene& load(std::function<void(Scene&)> fn) {
    engine.registerScene("headless", std::move(fn));
    EXPECT_TRUE(engine.loadSceneNow("headless"));
    return engine.scene();
  }
  // A box centred on pos, reaching 0.5 out on each axis. Boxes given the same pointer share one
  // material, which the sorting and sharing tests depend on.
  static GameObject& box(Scene& s, Vec3 pos, std::shared_ptr<Material> m) {
    auto& o = s.createObject("box");
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = AssetRef<MeshData>(makeBox());
    r.materials.emplace_back(std::move(m));
    o.transform().setPosition(pos);
    return o;
  }
  AppConfig cfg;
  Engine engine;
  // Declared after the engine, so it would be destroyed first; TearDown therefore detaches it
  // explicitly instead of leaving that to the destructors.
  std::unique_ptr<EngineModule> device;
};

TEST_F(RenderHeadless, ScreenIsTheConfiguredSizeAndRequestsApply) {
  EXPECT_FALSE(graphics::hasGpu());
  EXPECT_EQ(screen::width(), 333);
  EXPECT_EQ(screen::height(), 222);
  Scene& s = load([](Scene& sc) { sc.createObject("cam").addComponent<Camera>(); });
  Camera* cam = Camera::main(s);
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->pixelWidth(), 333);
  quality(engine).setRenderScale(0.5f);
  // Half of 333 is 166.5, and the fraction is dropped. The new scale shows at once, without a
  // frame in between.
  EXPECT_EQ(cam->pixelWidth(), 166) << "every camera drawing to the screen";
  EXPECT_EQ(cam->pixelHeight(), 111);
  Camera& toTexture = s.createObject("probe").addComponent<Camera>();
  toTexture.targetTexture = AssetRef<RenderTexture>(std::make_shared<RenderTexture>(64, 32, 24));
  EXPECT_EQ(toTexture.pixelWidth(), 64) << "a texture keeps its own size";
  quality(engine).setRenderScale(1);
  screen::requestResolution(200, 100, true);
  // The requested size is read back after a frame has run, here and in the cases below.
  engine.frame(1.0f / 60);
  EXPECT_EQ(screen::width(), 200);
  EXPECT_EQ(screen::height(), 100);
  EXPECT_TRUE(screen::fullscreen());
  EXPECT_EQ(screen::displayWidth(), 333) << "the display itself does not change";
  EXPECT_EQ(screen::refreshRate(), 60);
  // Sizes the display cannot show are clamped, each request with one log line: at most the
  // display, at least an eighth of it.
  struct Case {
    // An eighth of 333 x 222 is 41.6 x 27.75, cut to 41 x 27. So 5 x 0 becomes 41 x 27, 9999 x 100
    // becomes 333 x 100, and a negative width is treated as too small.
    int w, h, outW, outH;
  } cases[] = {{5, 0, 41, 27}, {9999, 100, 333, 100}, {-20, 5000, 41, 222}, {333, 222, 333, 222}};
  for (const Case& c : cases) {
    // A new capture for each case, so the count below starts from zero.
    LogCapture log;
    screen::requestResolution(c.w, c.h, false);
    engine.frame(1.0f / 60);
    EXPECT_EQ(screen::width(), c.outW) << c.w;
    EXPECT_EQ(screen::height(), c.outH) << c.h;
    EXPECT_FALSE(screen::fullscreen());
    // One line even when both sides were clamped, and none when the request fitted as it was.
    EXPECT_EQ(log.count("screen: resolution"), c.w == c.outW && c.h == c.outH ? 0 : 1);
  }
  cam->render();  // no GPU: harmless
}

TEST(PictureOptions, QualityAndRenderScaleFromTheCommandLine) {
  struct Case {
    const char *quality, *scale;
    int level;
    float renderScale;
    int errors;
  };
  // A level is given by name or by number, 0 to 5. A refused value leaves level 0 and scale 1: "6"
  // lies past the last level, and the scales "3" and "0.05" are out of range, not clamped to the
  // nearest end.
  const Case cases[] = {
      {"Ultra", "0.5", 5, 0.5f, 0}, {"2", "1", 2, 1, 0},    {"High", "0.7", 3, 0.7f, 0},
      {"6", "3", 0, 1, 2},          {"-1", "abc", 0, 1, 2}, {"", "0.05", 0, 1, 2},
  };
  for (const Case& c : cases) {
    AppConfig cfg;
    cfg.headless = true;
    cfg.options["--quality"] = c.quality;
    cfg.options["--render-scale"] = c.scale;
    // A new engine for each case, so no level or scale carries over from the one before.
    Engine engine;
    // Capturing starts before the device is made, because the options are applied while it is
    // being made: the checks follow without a frame.
    LogCapture log;
    auto device = makeWindowDevice(cfg, engine);
    EXPECT_EQ(quality(engine).level(), c.level) << c.quality;
    EXPECT_FLOAT_EQ(quality(engine).renderScale(), c.renderScale) << c.scale;
    // The two counts are added, so a case with both values bad expects 2. Each message has to name
    // its option.
    EXPECT_EQ(log.count("--quality") + log.count("--render-scale"), c.errors)
        << c.quality << " " << c.scale << ": a clear line for each bad value";
  }
}

TEST_F(RenderHeadless, ListenersSeeEveryCameraInDepthOrderAndLeaveByIdentity) {
  Scene& s = load([](Scene& sc) {
    auto& a = sc.createObject("a");
    // Created first but with the higher depth, so drawing in creation order would put a before b
    // and fail.
    a.addComponent<Camera>().depth = 5;
    auto& b = sc.createObject("b");
    b.addComponent<Camera>().depth = -1;
    b.tag = "MainCamera";
    auto& off = sc.createObject("off");
    off.addComponent<Camera>().setEnabled(false);
  });
  std::vector<std::string> seen;
  // Their values are not used; only the addresses serve, as the identities of two owners.
  int owner1 = 0, owner2 = 0;
  // The listeners belong to Camera as a whole, not to one camera, and they hold a reference to the
  // local vector seen. They have to be removed before this test returns.
  Camera::addBeforeRender(&owner1, "pre",
                          [&](Camera& c) { seen.push_back("pre " + c.gameObject().name); });
  Camera::addAfterRender(&owner1, "post",
                         [&](Camera& c) { seen.push_back("post " + c.gameObject().name); });
  Camera::addBeforeRender(&owner2, "pre",
                          [&](Camera& c) { seen.push_back("two " + c.gameObject().name); });
  engine.frame(1.0f / 60);
  // For each camera the listeners before rendering run in the order they were added, then the one
  // after it. The disabled camera does not appear.
  std::vector<std::string> want = {"pre b", "two b", "post b", "pre a", "two a", "post a"};
  EXPECT_EQ(seen, want);
  // The tag decides here, although a was created first.
  EXPECT_EQ(Camera::main(s)->gameObject().name, "b");
  // Same operation name, other owner: only that one goes.
  Camera::removeBeforeRender(&owner2, "pre");
  seen.clear();
  // A direct render() works on a disabled camera too. Owner2's "pre" is gone while owner1's
  // listener of the same name still runs.
  s.find("off")->getComponent<Camera>()->render();  // render-now, listeners included
  EXPECT_EQ(seen, (std::vector<std::string>{"pre off", "post off"}));
  Camera::removeBeforeRender(&owner1, "pre");
  Camera::removeAfterRender(&owner1, "post");
  seen.clear();
  engine.frame(1.0f / 60);
  EXPECT_TRUE(seen.empty());
  // Untagged: the first enabled camera is the main one.
  s.find("b")->tag = "Untagged";
  // a was created first, though b with its depth of -1 is drawn before it.
  EXPECT_EQ(Camera::main(s)->gameObject().name, "a");
}

TEST_F(RenderHeadless, CullsOutsideTheViewAndSortsByMaterial) {
  auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
  auto glass = std::make_shared<Material>();
  // This keyword moves the material to the transparent queue, which is sorted by distance.
  glass->enableKeyword("_ALPHABLEND_ON");
  Scene& s = load([&](Scene& sc) {
    sc.createObject("cam").addComponent<Camera>();
    // The colours alternate, so drawing in creation order would change material five times among
    // these six boxes.
    for (int i = 0; i < 6; ++i) box(sc, Vec3(i - 3, 0, 10), i % 2 ? red : blue);
    // The nearer glass box is created first, so the far-to-near order has to come from sorting.
    box(sc, Vec3(0, 0, 8), glass);
    box(sc, Vec3(0, 0, 20), glass);
    box(sc, Vec3(0, 0, -10), red);    // behind
    box(sc, Vec3(0, 0, 2000), red);   // beyond the far plane
    box(sc, Vec3(500, 0, 10), blue);  // far to the side
  });
  (void)s;
  engine.frame(1.0f / 60);
  auto* r = static_cast<render::Renderer*>(render::active(engine));
  // Six opaque boxes and two of glass are visible; the three placed behind, too far and to the
  // side are culled.
  EXPECT_EQ(r->stats().visibleRenderers, 8u);
  EXPECT_EQ(r->stats().culledRenderers, 3u);
  const auto& d = r->lastDraws();
  ASSERT_EQ(d.size(), 8u);
  // Opaque draws of one material together, then the transparent ones far to near.
  int switches = 0;
  // Entries 0 to 5 are the opaque draws. One change of material among them means three of one and
  // then three of the other.
  for (size_t i = 1; i < 6; ++i) switches += d[i].material != d[i - 1].material;
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(d[6].material, glass.get());
  // The box at z = 20 comes before the one at z = 8, as blending needs what lies behind to be
  // drawn already.
  EXPECT_GT(d[6].distance, d[7].distance);
}

TEST_F(RenderHeadless, ABoxAcrossTheViewsEdgeIsDrawnOneJustPastItIsNot) {
  auto m = std::make_shared<Material>();
  Scene& s = load([&](Scene& sc) { sc.createObject("cam").addComponent<Camera>(); });
  Camera& cam = *s.find("cam")->getComponent<Camera>();
  // Where the right and top edges of the view cross z = 10; the unit box reaches 0.5 out, and
  // its far side at z = 10.5 sees the edge 5 % further out.
  Mat4 p = cam.projectionMatrix();
  // A point is on the right edge when p[0][0] * x equals w, and w is z here, so at z = 10 the edge
  // is at x = 10 / p[0][0]. The top edge follows in the same way from p[1][1].
  float right = 10 / p[0][0], top = 10 / p[1][1];
  struct Case {
    const char* name;
    Vec3 pos;
    bool drawn;
  };
  // A centre 0.4 past the edge leaves 0.1 of the box inside. One at right * 1.05 + 0.6 has its
  // inner face 0.1 outside even at z = 10.5, where the view is widest for the box. At the near
  // plane the far face reaches 0.1 beyond it.
  const Case cases[] = {
      {"across the right edge", {right + 0.4f, 0, 10}, true},
      {"just past the right edge", {right * 1.05f + 0.6f, 0, 10}, false},
      {"across the top edge", {0, top + 0.4f, 10}, true},
      {"just past the top edge", {0, top * 1.05f + 0.6f, 10}, false},
      {"across the near plane", {0, 0, cam.nearClipPlane - 0.4f}, true},
  };
  auto* r = static_cast<render::Renderer*>(render::active(engine));
  for (const Case& c : cases) {
    GameObject& o = box(s, c.pos, m);
    engine.frame(1.0f / 60);
    EXPECT_EQ(r->lastDraws().size(), c.drawn ? 1u : 0u) << c.name;
    // The box goes, and a frame runs, before the next is made, so each count speaks of a single
    // box.
    s.destroy(o);
    engine.frame(1.0f / 60);
  }
}

TEST_F(RenderHeadless, SharedMaterialsChangeEverywhereAndCopiesStayOwn) {
  auto paint = std::make_shared<Material>();
  paint->setColor(Color(1, 0, 0, 1));
  Scene& s = load([&](Scene& sc) {
    box(sc, Vec3(0), paint).name = "a";
    box(sc, Vec3(0), paint).name = "b";
  });
  auto* a = s.find("a")->getComponent<MeshRenderer>();
  auto* b = s.find("b")->getComponent<MeshRenderer>();
  // Written through a and read through b: both hold the same material. Components above 1 are kept
  // as they are.
  a->sharedMaterial()->setColor("_EmissionColor", Color(5, 0, 0, 5));
  EXPECT_EQ(b->sharedMaterial()->getColor("_EmissionColor"), Color(5, 0, 0, 5));
  // Unlike sharedMaterial(), this gives the renderer a copy of its own, so the writes below must
  // not reach paint or b.
  Material* own = a->material();
  EXPECT_NE(own, paint.get());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  own->setColor(Color(0, 1, 0, 0.5f));
  EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(paint->color(), Color(1, 0, 0, 1));
  // Blend settings and keywords as the spin blur switches them.
  own->setInt("_SrcBlend", kBlendSrcAlpha);
  own->setInt("_ZWrite", 0);
  own->enableKeyword("_ALPHABLEND_ON");
  EXPECT_EQ(own->renderQueue(), kQueueTransparent);
  // With -1 no fixed queue is set, so once the blend keyword is off the material counts as opaque
  // again.
  own->setRenderQueue(-1);
  own->disableKeyword("_ALPHABLEND_ON");
  EXPECT_EQ(own->renderQueue(), kQueueGeometry);
  // _DstBlend was not set on this material and reads as its default. _SrcBlend was changed above,
  // so its default is read from a fresh Material.
  EXPECT_EQ(own->getInt("_DstBlend"), 0);
  EXPECT_EQ(Material().getInt("_SrcBlend"), 1);
}

TEST_F(RenderHeadless, ImmediateDrawsAreDroppedAfterTheFrame) {
  load([](Scene& sc) { sc.createObject("cam").addComponent<Camera>(); });
  auto mesh = makeBox();
  auto mat = std::make_shared<Material>();
  graphics::drawMesh(engine, mesh, Vec3(0, 0, 5), identityQuat(), mat);
  // A box has one submesh, so index 3 is refused when the draw is queued and the count stays at 1.
  graphics::drawMesh(engine, mesh, Vec3(0, 0, 5), identityQuat(), mat, 3);  // no such submesh
  EXPECT_EQ(graphics::pendingDraws(engine), 1u);
  engine.frame(1.0f / 60);
  EXPECT_EQ(graphics::pendingDraws(engine), 0u);
  // The draw did reach the frame before the queue was emptied.
  EXPECT_EQ(render::active(engine)->stats().drawCalls, 1u);
}

TEST_F(RenderHeadless, LodGroupDrawsOneLevelNeverFinerThanTheQualityAllows) {
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 3; ++i) mats.push_back(std::make_shared<Material>());
  Scene& s = load([&](Scene& sc) {
    sc.createObject("cam").addComponent<Camera>();
    auto& g = sc.createObject("tree");
    g.transform().setPosition(Vec3(0, 0, 20));
    // Two distances split three levels: level 0 up to 30, level 1 up to 80, level 2 beyond.
    g.addComponent<LodGroup>().lodDistances = {30, 80};
    for (int i = 0; i < 3; ++i) {
      // A child of the tree without an offset, so moving the tree changes the distance of all
      // three levels together.
      auto& o = sc.createObject("lod" + std::to_string(i), &g.transform());
      auto& r = o.addComponent<MeshRenderer>();
      r.mesh = AssetRef<MeshData>(makeBox());
      r.materials.emplace_back(mats[i]);
      r.lodLevel = i;
    }
  });
  // Runs a frame and tells which level was drawn by its material, as each level has its own. It
  // returns -1 if nothing was drawn or the material is not one of the three.
  auto drawnLevel = [&] {
    engine.frame(1.0f / 60);
    auto& d = static_cast<render::Renderer*>(render::active(engine))->lastDraws();
    EXPECT_EQ(d.size(), 1u);
    for (int i = 0; i < 3; ++i)
      if (!d.empty() && d[0].material == mats[i].get()) return i;
    return -1;
  };
  quality(engine).setLevel(3);  // LOD bias 1
  EXPECT_EQ(drawnLevel(), 0);
  s.find("tree")->transform().setPosition(Vec3(0, 0, 50));
  EXPECT_EQ(drawnLevel(), 1);
  s.find("tree")->transform().setPosition(Vec3(0, 0, 20));
  // At distance 20 level 0 would be chosen again, as in the first check; the limit raises it to 2.
  quality(engine).setMaximumLODLevel(2);
  EXPECT_EQ(drawnLevel(), 2) << "the quality forbids the finer levels";
}

TEST(Quality, TableLevelsAndSettings) {
  Quality q;
  // An ASSERT, since the checks below index the table up to 5.
  ASSERT_GE(q.levels().size(), 6u);
  EXPECT_EQ(q.levels().front().shadows, ShadowQuality::Disable);
  EXPECT_EQ(q.levels().back().shadows, ShadowQuality::All);
  q.setMsaa(4);
  q.setLevel(5, false);
  EXPECT_EQ(q.msaa(), 4) << "without expensive changes the multisampling stays";
  q.setLevel(5, true);
  EXPECT_EQ(q.msaa(), q.levels()[5].msaa);
  // Sample counts go down to the nearest of 0, 2, 4 and 8: 3 gives 2, 16 gives 8, and 1 or a
  // negative count turns multisampling off.
  for (auto [in, out] : std::vector<std::pair<int, int>>{
           {0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {8, 8}, {16, 8}, {-3, 0}}) {
    q.setMsaa(in);
    EXPECT_EQ(q.msaa(), out) << in;
  }
  // Levels out of range are clamped to the ends, not ignored: the level was already 5 here, but -1
  // below moves it to 0.
  q.setLevel(99);
  EXPECT_EQ(q.level(), 5);
  q.setLevel(-1);
  EXPECT_EQ(q.level(), 0);
  // Lowest_Quality_At_Start's sequence: each maximum LOD goes to the level current then.
  q.setLevel(2), q.setMaximumLODLevel(0);
  q.setLevel(1), q.setMaximumLODLevel(1);
  q.setLevel(0), q.setMaximumLODLevel(2);
  EXPECT_EQ(q.levels()[2].maximumLODLevel, 0);
  EXPECT_EQ(q.levels()[1].maximumLODLevel, 1);
  EXPECT_EQ(q.maximumLODLevel(), 2);
  q.setVSyncCount(2);
  EXPECT_EQ(q.vSyncCount(), 1);
  // NaN compares false with every number, so a plain range check can let it through. The scale has
  // to come out as 1.
  q.setRenderScale(std::nanf(""));
  EXPECT_EQ(q.renderScale(), 1);
}

TEST(CameraMath, ObliqueNearPlaneKeepsOnlyWhatLiesBeyondIt) {
  Mat4 p = perspectiveLH(60, 1.5f, 0.3f, 1000);
  Engine e;
  e.registerScene("c", [](Scene& s) { s.createObject("cam").addComponent<Camera>(); });
  ASSERT_TRUE(e.loadSceneNow("c"));
  Camera& cam = *Camera::main(e.scene());
  // A projection set by hand keeps the test free of the screen's size; this engine has no window
  // device.
  cam.setProjectionMatrix(p);
  // A tilted plane through (0, 0, 5): keep points with z > 5 + y.
  Vec3 n = glm::normalize(Vec3(0, -1, 1));
  // The plane is passed as its normal and -dot(n, point). With n = (0, -1, 1) / sqrt(2), a point
  // lies beyond it when z - y > 5. The camera has not been moved, so world and camera space agree.
  Mat4 o = cam.calculateObliqueMatrix(Vec4(n, -glm::dot(n, Vec3(0, 0, 5))));
  auto inside = [&](Vec3 v) {
    Vec4 c = o * Vec4(v, 1);
    // Only depth is tested, against OpenGL's range of -w to w; the side planes play no part.
    return c.z >= -c.w && c.z <= c.w;
  };
  EXPECT_FALSE(inside(Vec3(0, 0, 4)));
  EXPECT_TRUE(inside(Vec3(0, 0, 6)));
  // z is 6 as in the check before, but z - y is 4, so the tilt alone puts this point outside.
  EXPECT_FALSE(inside(Vec3(0, 2, 6))) << "below the plane's tilt";
  // Tilting the near plane also moves the far one, so a point well inside the original range of
  // 1000 has to stay visible.
  EXPECT_TRUE(inside(Vec3(0, 0, 900)));
}

TEST(Meshes, GeneratorsMakeValidOutwardFacingMeshes) {
  struct Case {
    const char* name;
    std::shared_ptr<MeshData> mesh;
    size_t submeshes;
  };
  std::vector<RoadNode> road = {{Vec3(0, 0, 0)}, {Vec3(0, 0, 20)}, {Vec3(15, 0, 35), 10, 5}};
  const Case cases[] = {{"box", makeBox(), 1},
                        {"cylinder", makeCylinder(), 1},
                        {"sphere", makeSphere(), 1},
                        {"plane", makePlane(), 1},
                        {"wheel", makeWheel(), 2},
                        {"road", makeRoad(road), 2},
                        {"terrain", makeTerrainTile(50, 8), 1}};
  for (const Case& c : cases) {
    // Stops here if the mesh is not valid, before its triangles are walked below.
    ASSERT_TRUE(c.mesh->valid()) << c.name;
    EXPECT_EQ(c.mesh->submeshes.size(), c.submeshes) << c.name;
    EXPECT_GT(c.mesh->triangleCount(), 0u) << c.name;
    // Every triangle winds towards its normal (the renderer culls the other side).
    size_t total = 0, wrong = wrongWindings(*c.mesh, total);
    // At most 2 % may be wrong: 400 triangles allow 8, and a mesh of fewer than 50 allows none.
    // Multiplying avoids the rounding of an integer division.
    EXPECT_LE(wrong * 50, total) << c.name << ": " << wrong << " of " << total;
  }
  // The road is as wide as its nodes say, kerbs outside.
  auto r = makeRoad({{Vec3(0), 8}, {Vec3(0, 0, 10), 8}}, false, 0.5f);
  // 8 m of road and a kerb of 0.5 m on both sides make 9.
  EXPECT_NEAR(r->boundsMax().x - r->boundsMin().x, 9, 1e-4);
  EXPECT_TRUE(makeRoad({{Vec3(0)}})->submeshes[0].empty()) << "one node: nothing";
}

// A zlib stream of one stored (uncompressed) block.
std::vector<uint8_t> storedZlib(const std::string& text) {
  // The two bytes of the zlib header, then the block's first byte: last block, stored.
  std::vector<uint8_t> z = {0x78, 0x01, 0x01};
  // A stored block holds its length in 16 bits, so text must stay below 65536 bytes. The
  // complement lets a reader check the length.
  uint16_t len = static_cast<uint16_t>(text.size()), nlen = static_cast<uint16_t>(~len);
  z.insert(z.end(), {uint8_t(len), uint8_t(len >> 8), uint8_t(nlen), uint8_t(nlen >> 8)});
  z.insert(z.end(), text.begin(), text.end());
  // Adler-32: a is 1 plus the sum of the bytes, b the sum of all values of a, both modulo 65521.
  // The comma makes b use the new a, so the single letter "v" (118) gives 119 for both.
  uint32_t a = 1, b = 0;
  for (unsigned char c : text) a = (a + c) % 65521, b = (b + a) % 65521;
  uint32_t adler = (b << 16) | a;
  // The checksum goes high byte first, unlike the block's length above.
  z.insert(z.end(),
           {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)});
  return z;
}

TEST(Meshes, PackedObjFilesAndTheShippedScenery) {
  const std::string text = "v 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  EXPECT_EQ(unpackObjz(storedZlib(text)), text);
  EXPECT_FALSE(unpackObjz({'v', ' ', '0'})) << "not zlib";
  EXPECT_FALSE(unpackObjz({})) << "empty";
  // The race maps' scenery loads from its packed files, its baked shading in the colours.
  for (const char* name : {"scenery/meadow_line", "scenery/city_skyline"}) {
    std::string err;
    auto m = loadMeshAsset(name, err);
    ASSERT_TRUE(m) << name;
    // A mesh that cannot be loaded is replaced by a box, not null, so the pointer alone does not
    // show that the file was found.
    EXPECT_GT(m->triangleCount(), 100u) << name << " is not the placeholder";
    ASSERT_EQ(m->colors.size(), m->positions.size()) << name;
  }
}

TEST(Meshes, ObjFilesAndBadFiles) {
  std::string err;
  // The face with four corners becomes two triangles, so 6 indices, and each usemtl starts a
  // submesh. Negative indices count back from the last vertex: with four vertices -4, -3 and -2
  // are 1, 2 and 3.
  auto m = parseObj(
      "# a quad and a triangle\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
      "usemtl a\nf 1/1/1 2/1/1 3/1/1 4/1/1\nusemtl b\nf -4//1 -3//1 -2//1\n",
      err);
  ASSERT_TRUE(m) << err;
  ASSERT_EQ(m->submeshes.size(), 2u);
  EXPECT_EQ(m->submeshes[0].size(), 6u);
  EXPECT_EQ(m->submeshes[1].size(), 3u);
  EXPECT_FLOAT_EQ(m->normals[0].z, -1) << "z mirrored into our left-handed frame";
  EXPECT_TRUE(m->colors.empty()) << "no colours given: white, unstored";
  // Baked vertex colours after the position; a vertex without one stays white.
  auto coloured = parseObj("v 0 0 0 0.5 0.25 1\nv 1 0 0\nv 0 1 0 0 0 0\nf 1 2 3\n", err);
  ASSERT_TRUE(coloured) << err;
  ASSERT_EQ(coloured->colors.size(), 3u);
  EXPECT_EQ(coloured->colors[0], Color(0.5f, 0.25f, 1));
  EXPECT_EQ(coloured->colors[1], Color(1, 1, 1));
  EXPECT_EQ(coloured->colors[2], Color(0, 0, 0));
  // Windows line ends, tabs and runs of blanks split words as single spaces do.
  auto crlf = parseObj("v\t0 0 0\r\nv  1 0 0 \r\nv 0 1\t0\r\n\r\nf 1 2\t3\r\n", err);
  auto lf = parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", err);
  ASSERT_TRUE(crlf && lf) << err;
  EXPECT_EQ(crlf->positions, lf->positions);
  EXPECT_EQ(crlf->submeshes, lf->submeshes);
  // In order: a position with two numbers, a colour with two, a face naming vertices that do not
  // exist, an index of 0 where OBJ counts from 1, a face with two corners, and an empty file.
  for (const char* bad : {"v 0 0\n", "v 0 0 0 1 1\nf 1 1 1\n", "v 0 0 0\nf 1 2 3\n", "f 0 1 2\n",
                          "v 1 2 3\nf 1 1\n", ""}) {
    // Cleared for each case, or a message left by the one before would satisfy the check.
    err.clear();
    EXPECT_FALSE(parseObj(bad, err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
  std::vector<std::string> lines;
  int sink = addLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto missing = loadMeshAsset("no_such_mesh", err);
  // Removed before the ASSERTs, which can leave the test early while the sink still refers to
  // lines.
  removeLogSink(sink);
  ASSERT_TRUE(missing);
  EXPECT_GT(missing->triangleCount(), 0u) << "a placeholder box";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("no_such_mesh"), std::string::npos);
}

TEST(Materials, JsonFormatAndErrors) {
  std::string err;
  auto m = parseMaterial(
      R"({"shader": "Standard", "queue": 2450, "instancing": true,
          "colors": {"_Color": [1, 0.5, 0]}, "floats": {"_Glossiness": 0.9},
          "ints": {"_ZWrite": 0}, "keywords": ["_ALPHATEST_ON"]})",
      err);
  ASSERT_TRUE(m) << err;
  // Three numbers are enough for a colour; alpha becomes 1.
  EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.9f);
  EXPECT_EQ(m->getInt("_ZWrite"), 0);
  EXPECT_TRUE(m->isKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_TRUE(m->enableInstancing);
  EXPECT_EQ(m->renderQueue(), 2450);
  // A root that is not an object, a colour with one number, text where a number belongs, and JSON
  // that breaks off.
  for (const char* bad :
       {"[1]", "{\"colors\": {\"_Color\": [1]}}", "{\"floats\": {\"a\": \"x\"}}", "{"}) {
    err.clear();
    EXPECT_FALSE(parseMaterial(bad, err)) << bad;
    EXPECT_FALSE(err.empty());
  }
  // The game's files load by name.
  auto paint = std::dynamic_pointer_cast<Material>(assets().load("material", "carPaintRed", err));
  ASSERT_TRUE(paint) << err;
  EXPECT_FLOAT_EQ(paint->getFloat("_ClearCoat"), 1);
  auto road = std::dynamic_pointer_cast<Material>(assets().load("material", "wetRoad", err));
  ASSERT_TRUE(road) << err;
  EXPECT_EQ(road->shader(), "Reflective");
  auto profile =
      std::dynamic_pointer_cast<PostProcessProfile>(assets().load("postprofile", "default", err));
  ASSERT_TRUE(profile && profile->bloom()) << err;
  // The profile has bloom settings, but they are switched off.
  EXPECT_FALSE(profile->bloom()->active);
  // A missing material gives null and an error with its name, unlike a missing mesh, which gets a
  // placeholder.
  EXPECT_FALSE(assets().load("material", "no_such_material", err));
  EXPECT_NE(err.find("no_such_material"), std::string::npos);
}

}  // namespace
}  // namespace sk::test
