/*
 * Draws small scenes in a window and judges the picture by a few pixels read back from it. A test
 * builds its scene through start(), keeps pointers to the materials, cameras or settings it wants
 * to vary, changes them between calls of frame(), and compares channels or luminance with wide
 * margins. Pixels at the centre tell what the object looks like; pixels near a corner or beside it
 * tell what the background does. The last test goes another way: it runs the game as a separate
 * process and decodes the screenshot it leaves behind.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/gl/shader.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/post_process.h"
#include "support/game_binary.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

using RenderGl = RenderFixture;

struct BoxCase {
  const char* name;
  Color color;
  int dominant;  // channel that must stand out
};

TEST_F(RenderGl, LitBoxShowsAtTheCentreInItsColour) {
  const BoxCase cases[] = {{"red", {0.8f, 0.05f, 0.05f, 1}, 0},
                           {"green", {0.05f, 0.8f, 0.05f, 1}, 1},
                           {"blue", {0.05f, 0.05f, 0.8f, 1}, 2}};
  std::vector<Material*> mats;
  start([&](Scene& s) {
    auto m = litMaterial(cases[0].color);
    // A plain pointer is enough, since the mesh in the scene keeps the material alive after this
    // lambda's shared_ptr is gone. Recolouring through it below also checks that a changed
    // material reaches the next frame.
    mats.push_back(m.get());
    addMesh(s, makeBox(Vec3(2)), m, Vec3(0, 0, 5)).transform().setEulerAngles(Vec3(20, 30, 0));
  });
  for (const BoxCase& c : cases) {
    mats[0]->setColor(c.color);
    ScreenImage img = frame();
    ASSERT_EQ(img.width, kW);
    const uint8_t* p = img.at(kW / 2, kH / 2);
    for (int ch = 0; ch < 3; ++ch) {
      if (ch == c.dominant) continue;
      EXPECT_GT(p[c.dominant], p[ch] + 60) << c.name;
    }
    EXPECT_GT(p[c.dominant], 90) << c.name << ": lit, not black";
    EXPECT_LT(p[c.dominant], 255) << c.name << ": shaded, not flat full colour";
    // The corner is the black background.
    EXPECT_LT(luminance(img.at(2, 2)), 10) << c.name;
  }
}

// A texture outlives its window (the asset cache keeps it): in the next window's context it is
// uploaded again, not drawn through a name of the old one, which there may name another texture.
TEST_F(RenderGl, ATextureKeptFromAnEarlierWindowShowsItsOwnImage) {
  auto red = Texture::solid(230, 20, 20), green = Texture::solid(20, 230, 20);
  std::shared_ptr<Material> mat;
  // Run once per window: each run makes a new material, while the red texture is the same object
  // both times, which is the point of the test.
  auto scene = [&](Scene& s) {
    mat = litMaterial({1, 1, 1, 1}, "Unlit");
    mat->setTexture("_MainTex", red);
    addMesh(s, makeBox(Vec3(3)), mat, Vec3(0, 0, 5));
  };
  start(scene);
  EXPECT_GT(frame().at(kW / 2, kH / 2)[0], 150) << "red in the first window";
  // A new window: the green texture is made first, so that it may take the red one's old name.
  TearDown();
  // Called by hand in the middle of the test, so the calls stay paired: the TearDown that gtest
  // runs at the end closes this second window.
  SetUp();
  start(scene);
  // start(scene) has bound red again, so green has to replace it before the next frame() for green
  // to be drawn first in this window.
  mat->setTexture("_MainTex", green);
  EXPECT_GT(frame().at(kW / 2, kH / 2)[1], 150) << "green";
  mat->setTexture("_MainTex", red);
  // Kept in a variable because at() returns a bare pointer, which is read in two later statements;
  // a temporary image would be gone by then.
  const ScreenImage again = frame();
  const uint8_t* p = again.at(kW / 2, kH / 2);
  EXPECT_GT(p[0], 150) << "red again, in the new window";
  EXPECT_LT(p[1], 100);
}

TEST_F(RenderGl, RendersUnderEveryTargetSetting) {
  // MSAA, HDR, TAA and dynamic resolution change the render targets; the picture stays.
  struct Case {
    int msaa;
    bool hdr, taa;
    float scale;
  };
  const Case cases[] = {{0, true, false, 1},
                        {4, true, false, 1},
                        {0, false, false, 1},
                        {2, false, true, 1},
                        {0, true, true, 0.5f}};
  Camera& cam = start([](Scene& s) {
    addMesh(s, makeBox(Vec3(2)), litMaterial({0.8f, 0.05f, 0.05f, 1}), Vec3(0, 0, 5));
    s.find("Camera")->addComponent<PostProcessLayer>();
  });
  auto* layer = cam.gameObject().getComponent<PostProcessLayer>();
  // Every case sets all four settings, so none is inherited from the case before.
  for (const Case& c : cases) {
    quality(engine).setMsaa(c.msaa);
    cam.allowHDR = c.hdr;
    layer->antialiasingMode = c.taa ? Antialiasing::Temporal : Antialiasing::None;
    quality(engine).setRenderScale(c.scale);
    ScreenImage img;
    // Temporal antialiasing blends in earlier frames, so the picture is judged only after three
    // frames with the same settings.
    for (int i = 0; i < 3; ++i) img = frame();
    const uint8_t* p = img.at(kW / 2, kH / 2);
    EXPECT_GT(p[0], p[1] + 60) << "msaa " << c.msaa << " hdr " << c.hdr << " taa " << c.taa;
    EXPECT_LT(luminance(img.at(2, 2)), 10);
  }
}

TEST_F(RenderGl, FogTintsAFarObjectTowardsTheFogColour) {
  Material* mat = nullptr;
  start([&](Scene& s) {
    // Black and without gloss, so that the object itself gives off little light and any brightness
    // gained later comes from the fog.
    auto m = litMaterial({0, 0, 0, 1});
    m->setFloat("_Glossiness", 0);
    mat = m.get();
    // The front face stands at 150 - 30 = 120, between the fog's start at 20 and its end at 200, a
    // little over half way through.
    addMesh(s, makeBox(Vec3(60)), m, Vec3(0, 0, 150));
  });
  Fog& fog = quality(engine).fog();
  fog.color = Color(0.9f, 0.6f, 0.2f, 1);
  fog.start = 20;
  fog.end = 200;
  fog.enabled = false;
  const uint8_t* p;
  ScreenImage off = frame();
  p = off.at(kW / 2, kH / 2);
  int offR = p[0];
  EXPECT_LT(luminance(p), 80);
  fog.enabled = true;
  ScreenImage on = frame();
  p = on.at(kW / 2, kH / 2);
  EXPECT_GT(p[0], offR + 60) << "towards the orange fog";
  EXPECT_GT(p[0], p[2] + 40);
  (void)mat;
}

TEST_F(RenderGl, EmissiveObjectBloomsOnlyWithBloomActive) {
  BloomSettings* bloom = nullptr;
  start([&](Scene& s) {
    auto m = litMaterial({0, 0, 0, 1}, "Unlit");
    m->setColor("_EmissionColor", Color(12, 12, 12, 1));
    addMesh(s, makeBox(Vec3(0.6f)), m, Vec3(0, 0, 5));
    auto& cam = *s.find("Camera");
    cam.addComponent<PostProcessLayer>();
    auto& vol = cam.addComponent<PostProcessVolume>();
    auto profile = std::make_shared<PostProcessProfile>();
    // Points into the profile, which the volume owns through sharedProfile, so the test can switch
    // bloom on and off after the scene is built.
    bloom = &profile->addBloom();
    bloom->intensity = 1.5f;
    bloom->threshold = 1;
    vol.sharedProfile = AssetRef<PostProcessProfile>(profile);
  });
  // The box covers about 14 pixels around the centre; look 22 pixels to the side.
  auto halo = [&](const ScreenImage& img) { return luminance(img.at(kW / 2 + 22, kH / 2)); };
  bloom->active = false;
  ScreenImage plain = frame();
  EXPECT_GT(luminance(plain.at(kW / 2, kH / 2)), 200);
  EXPECT_LT(halo(plain), 5);
  bloom->active = true;
  ScreenImage bloomed = frame();
  EXPECT_GT(halo(bloomed), 25);
  // Without the layer on the camera there is no post-processing at all.
  Camera::main(engine.scene())->gameObject().getComponent<PostProcessLayer>()->setEnabled(false);
  // Bloom is still active in the profile here, so only the disabled layer can account for the
  // missing halo.
  EXPECT_LT(halo(frame()), 5);
}

TEST_F(RenderGl, RenderTextureOfOneCameraIsSampledByAMaterial) {
  auto rt = std::make_shared<RenderTexture>(64, 64, 24);
  rt->create();
  start([&](Scene& s) {
    // Camera A films a green box far off to the side into the texture, before the main one.
    auto& a = s.createObject("CameraA");
    a.transform().setPosition(Vec3(100, 0, 0));
    auto& ca = a.addComponent<Camera>();
    ca.clearMode = ClearMode::SolidColor;
    ca.backgroundColor = Color(0, 0, 0.6f, 1);
    ca.targetTexture = AssetRef<RenderTexture>(rt);
    ca.depth = -1;
    // Unlit and black with a green emission, so its colour in the texture does not depend on the
    // sun. At x = 100 it is out of the main camera's view and can reach the screen only through
    // the texture.
    addMesh(s, makeBox(Vec3(2)), litMaterial({0, 0, 0, 1}, "Unlit"), Vec3(100, 0, 4))
        .getComponent<MeshRenderer>()
        ->sharedMaterial()
        ->setColor("_EmissionColor", Color(0, 0.9f, 0, 1));
    // The main camera sees a screen-filling quad showing the texture.
    auto screenMat = litMaterial({1, 1, 1, 1}, "Unlit");
    screenMat->setTexture("_MainTex", rt);
    auto& q = addMesh(s, makePlane(Vec2(1), 1), screenMat, Vec3(0, 0, 2));
    // The plane lies flat when made; this turns it upright to face the camera. Its width and
    // height are then its local x and z, which is why the scale leaves y at 1.
    q.transform().setEulerAngles(Vec3(-90, 0, 0));
    q.transform().setLocalScale(Vec3(4, 1, 4));
  });
  ScreenImage img = frame();
  const uint8_t* centre = img.at(kW / 2, kH / 2);
  EXPECT_GT(centre[1], 150) << "the green box, through the texture";
  EXPECT_LT(centre[0], 40);
  const uint8_t* edge = img.at(4, kH / 2);
  EXPECT_GT(edge[2], edge[1] + 40) << "camera A's blue background around it";
  std::vector<uint8_t> px;
  ASSERT_TRUE(gpu::readRenderTexture(*rt, px));
}

TEST_F(RenderGl, ReflectiveShaderSamplesTheGlobalTextureByName) {
  auto rt = std::make_shared<RenderTexture>(32, 32, 24);
  Material* mat = nullptr;
  start([&](Scene& s) {
    // Off to the side, so that it does not film the surface that shows its picture.
    auto& a = s.createObject("Probe");
    a.transform().setPosition(Vec3(100, 0, 0));
    auto& ca = a.addComponent<Camera>();
    ca.clearMode = ClearMode::SolidColor;
    ca.backgroundColor = Color(0.9f, 0.0f, 0.9f, 1);
    ca.targetTexture = AssetRef<RenderTexture>(rt);
    ca.cameraType = CameraType::Reflection;
    ca.setEnabled(false);  // renders only when told to
    auto m = litMaterial({0.1f, 0.1f, 0.1f, 1}, "Reflective");
    m->setFloat("_Reflectivity", 1);
    mat = m.get();
    addMesh(s, makeBox(Vec3(4, 4, 0.2f)), m, Vec3(0, 0, 3));
  });
  // As a reflection probe does: render the hidden camera before the main one, publish it.
  Camera* probe = engine.scene().find("Probe")->getComponent<Camera>();
  Camera::addBeforeRender(this, "reflect", [&](Camera& c) {
    // The hook receives the camera about to render. Returning for the reflection camera keeps
    // probe->render() from calling itself again without end through this same hook.
    if (c.cameraType == CameraType::Reflection) return;
    probe->render();
    graphics::setGlobalTexture(engine, "_PlanarReflectionsTex1", rt);
  });
  ScreenImage img = frame();
  // The hook refers to locals of this test and is registered outside the scene, so it has to go
  // before they do. From here on nothing films or publishes the texture any more.
  Camera::removeBeforeRender(this, "reflect");
  const uint8_t* p = img.at(kW / 2, kH / 2);
  EXPECT_GT(p[0], 150);
  EXPECT_GT(p[2], 150);
  EXPECT_LT(p[1], 60);
  // Another number reads another (absent) texture: no magenta, the surface's own grey.
  mat->setInt("_ReflectionID", 2);
  graphics::setGlobalTexture(engine, "_PlanarReflectionsTex1", nullptr);
  ScreenImage grey = frame();
  const uint8_t* q = grey.at(kW / 2, kH / 2);
  EXPECT_LT(std::abs(q[0] - q[1]), 30);
  EXPECT_LT(std::abs(q[2] - q[1]), 30);
}

TEST_F(RenderGl, ObliqueProjectionClipsWhatLiesBehindItsPlane) {
  Camera& cam = start([](Scene& s) {
    addMesh(s, makeBox(Vec3(2)), litMaterial({0.8f, 0.8f, 0.8f, 1}), Vec3(0, 0, 5));
  });
  struct Case {
    float planeZ;
    bool visible;
  };
  // The box of edge 2 around z = 5 spans 4 to 6. Planes at 2 and 3.9 lie in front of it and cut
  // nothing; 6.1 and 8 lie beyond it and cut it all.
  for (Case c : {Case{2, true}, Case{8, false}, Case{3.9f, true}, Case{6.1f, false}}) {
    // Each case starts from the plain projection, not from the oblique one that the previous case
    // set.
    cam.resetProjectionMatrix();
    // Keep what lies beyond z = planeZ in camera space.
    cam.setProjectionMatrix(cam.calculateObliqueMatrix(Vec4(0, 0, 1, -c.planeZ)));
    int l = luminance(frame().at(kW / 2, kH / 2));
    if (c.visible) {
      EXPECT_GT(l, 60) << "plane at " << c.planeZ;
    } else {
      EXPECT_LT(l, 10) << "plane at " << c.planeZ;
    }
  }
}

TEST_F(RenderGl, ImmediateDrawShowsInThisFrameOnly) {
  auto box = makeBox(Vec3(1));
  auto mat = litMaterial({0.9f, 0.9f, 0.1f, 1});
  start([](Scene&) {});
  // Queued before the frame that shows it. That frame empties the queue, so the next one is black
  // again unless the draw is repeated.
  graphics::drawMesh(engine, box, Vec3(0, 0, 4), identityQuat(), mat);
  EXPECT_GT(luminance(frame().at(kW / 2, kH / 2)), 80);
  EXPECT_EQ(graphics::pendingDraws(engine), 0u);
  EXPECT_LT(luminance(frame().at(kW / 2, kH / 2)), 10);
  // Several copies with an instancing material go out as one instanced draw.
  mat->enableInstancing = true;
  // Five copies at x = -3, -1.5, 0, 1.5 and 3 share one mesh and one material, as an instanced
  // draw needs; the middle one covers the pixel checked below.
  for (int i = -2; i <= 2; ++i)
    graphics::drawMesh(engine, box, Vec3(i * 1.5f, 0, 6), identityQuat(), mat);
  ScreenImage img = frame();
  EXPECT_GT(luminance(img.at(kW / 2, kH / 2)), 80);
  EXPECT_GE(render::active(engine)->stats().instancedDraws, 1u);
}

TEST_F(RenderGl, SunCastsAShadowAtHigherQualityLevels) {
  start([](Scene& s) {
    s.find("Sun")->transform().setEulerAngles(Vec3(50, 90, 0));  // from the left, high
    s.find("Sun")->getComponent<Light>()->shadows = LightShadows::Soft;
    auto& cam = *s.find("Camera");
    cam.transform().setPosition(Vec3(0, 6, -6));
    cam.transform().lookAt(Vec3(0, 0, 4));
    addMesh(s, makePlane(Vec2(40), 1), litMaterial({0.7f, 0.7f, 0.7f, 1}), Vec3(0, 0, 4));
    addMesh(s, makeBox(Vec3(1.5f, 3, 1.5f)), litMaterial({0.7f, 0.7f, 0.7f, 1}), Vec3(0, 1.5f, 2));
  });
  // Floor just beyond the box, where its shadow falls, against floor off to the side.
  Camera& cam = *Camera::main(engine.scene());
  // Takes a world point through view and projection, divides by w, and maps -1..1 to pixels. y is
  // flipped because image rows count downwards from the top.
  auto screenOf = [&](Vec3 world) {
    Vec4 c = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(world, 1);
    Vec3 n = Vec3(c) / c.w;
    return std::pair<int, int>(static_cast<int>((n.x * 0.5f + 0.5f) * kW),
                               static_cast<int>((0.5f - n.y * 0.5f) * kH));
  };
  // The sun comes down at 50 degrees towards +x, so a box 3 high throws a shadow of 3 / tan 50,
  // about 2.5, from its side at x = 0.75 to about 3.3. The point at 1.8 lies inside it, the one at
  // -2.5 on the sunlit side.
  auto [sx, sy] = screenOf(Vec3(1.8f, 0, 2));
  auto [lx, ly] = screenOf(Vec3(-2.5f, 0, 2));
  // The same two pixels are first compared without shadows. They match there, so the difference at
  // level 5 comes from the shadow and not from uneven lighting of the floor.
  quality(engine).setLevel(0);
  ScreenImage flat = frame();
  int flatDiff = luminance(flat.at(lx, ly)) - luminance(flat.at(sx, sy));
  EXPECT_LT(std::abs(flatDiff), 12) << "no shadows at the lowest level";
  quality(engine).setLevel(5);
  ScreenImage shadowed = frame();
  EXPECT_GT(luminance(shadowed.at(lx, ly)), luminance(shadowed.at(sx, sy)) + 25);
}

TEST_F(RenderGl, BadInputDrawsVisiblyInsteadOfFailing) {
  std::vector<std::string> lines;
  int sink = addLogSink([&](LogLevel l, const std::string& s) {
    if (l >= LogLevel::Warning) lines.push_back(s);
  });
  // The vertex part is valid GLSL and the fragment part is not, so the failure comes from building
  // the shader and not from looking it up, which the unknown name further down covers.
  registerShaderSource("BrokenForTest", "void main() { gl_Position = vec4(0.0); }",
                       "this is not a shader");
  Material* mat = nullptr;
  start([&](Scene& s) {
    auto m = litMaterial({0.1f, 0.6f, 0.1f, 1}, "BrokenForTest");
    mat = m.get();
    addMesh(s, makeBox(Vec3(2)), m, Vec3(0, 0, 5));
  });
  auto isMagenta = [](const uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 60; };
  EXPECT_TRUE(isMagenta(frame().at(kW / 2, kH / 2))) << "fallback colour";
  mat->setShader("NoSuchShader");
  EXPECT_TRUE(isMagenta(frame().at(kW / 2, kH / 2)));
  // A texture file that does not exist: the magenta checker, still drawn.
  std::string err;
  // A missing file still yields a texture, marked as a placeholder, so callers get something to
  // draw instead of null.
  auto tex = std::dynamic_pointer_cast<Texture>(assets().load("texture", "no_such_texture", err));
  ASSERT_TRUE(tex);
  EXPECT_TRUE(tex->placeholder);
  mat->setShader("Unlit");
  // Back to white, since the green set at the start would tint the checker and isMagenta would
  // miss it.
  mat->setColor(Color(1, 1, 1, 1));
  mat->setTexture("_MainTex", tex);
  ScreenImage img = frame();
  int magenta = 0;
  // The window of 20 by 20 pixels holds 400, of which about 200 should be magenta; 100 leaves room
  // for where the squares happen to fall. Each match adds 1 to the sum.
  for (int y = kH / 2 - 10; y < kH / 2 + 10; ++y)
    for (int x = kW / 2 - 10; x < kW / 2 + 10; ++x) magenta += isMagenta(img.at(x, y));
  EXPECT_GT(magenta, 100) << "half of the box shows the magenta squares";
  // The sink writes into the local lines, so it is removed while they still exist; the messages
  // gathered so far are then searched for each bad name.
  removeLogSink(sink);
  auto mentions = [&](const std::string& what) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("BrokenForTest"));
  EXPECT_TRUE(mentions("NoSuchShader"));
  EXPECT_TRUE(mentions("no_such_texture"));
}

TEST(RenderCli, ScreenshotAtFrameWritesAPng) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // Named after this process: other suites on the machine (the sanitizer one in CI) run it too.
  auto file = std::filesystem::temp_directory_path() /
              ("skidline_shot_test_" + std::to_string(getpid()) + ".png");
  // Clears a leftover of the same name, so that the file found afterwards can only come from this
  // run.
  std::filesystem::remove(file);
  // The shot is asked for at frame 3 of 4, so the run lasts long enough to take it and then ends
  // by itself, as std::system waits for it to exit.
  std::string cmd = test::gameShellCommand() +
                    " --scene renderDemo --size 200x120 --frames 4 --screenshot-at-frame 3 " +
                    file.string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream f(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  Texture t;
  std::string err;
  // Decoding shows that the file is a complete image and not just present; the size must match the
  // one passed on the command line.
  ASSERT_TRUE(decodeImage(bytes, t, err)) << err;
  EXPECT_EQ(t.width, 200);
  EXPECT_EQ(t.height, 120);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace sk::test
