// "renderDemo": a car-like body on a floor under a sky, with fog, shadows, bloom on the brake
// lights, exhaust smoke and a slowly circling camera. A look at the renderer, and a scene the
// screenshot check runs on.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"
#include "platform/vfx/particle_system.h"
#include "vehicle/car_body_mesh.h"

namespace sk {
namespace {

// Circles the origin at a fixed height. Angles are in degrees, and at 12 degrees a second one
// round takes 30 seconds.
class DemoOrbit : public Component {
 public:
  float radius = 7.5f, height = 2.2f, speed = 12;
  float angle = 35;
  void onUpdate() override {
    // Scaling by the frame time keeps the speed the same at any frame rate.
    angle += speed * time().frameDeltaTime;
    float a = angle * kDegToRad;
    transform().setPosition(Vec3(std::sin(a) * radius, height, std::cos(a) * radius));
    transform().lookAt(Vec3(0, 0.6f, 0));
  }
};

// With the defaults the material is neither metallic nor coated, so plain surfaces need only a
// colour and a gloss.
std::shared_ptr<Material> lit(Color c, float gloss, float metal = 0, float coat = 0) {
  auto m = std::make_shared<Material>("Standard");
  m->setColor(c);
  m->setFloat("_Glossiness", gloss);
  m->setFloat("_Metallic", metal);
  m->setFloat("_ClearCoat", coat);
  return m;
}

// Grey grain with a few lighter stones.
std::shared_ptr<Texture> asphaltTexture() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 128;
  // A fixed seed gives the same grain on every run, which keeps screenshots comparable. The
  // unsigned arithmetic below wraps on overflow by definition.
  uint32_t seed = 12345;
  for (int i = 0; i < 128 * 128; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The grey lies between 150 and 199, taken from the top byte of the seed; about one pixel in
    // 97 becomes a stone of 235 instead.
    int v = 150 + static_cast<int>((seed >> 24) % 50);
    if ((seed >> 8) % 97 == 0) v = 235;
    uint8_t g = static_cast<uint8_t>(v);
    t->pixels.insert(t->pixels.end(), {g, g, g, 255});
  }
  return t;
}

// The mesh is shared, not copied, so one wheel mesh serves all four wheels. The scene creates the
// object and the caller gets a reference for placing it; without a parent it stands at the top
// level.
GameObject& meshObject(Scene& s, const std::string& name, std::shared_ptr<MeshData> mesh,
                       std::vector<std::shared_ptr<Material>> mats, Transform* parent = nullptr) {
  GameObject& o = s.createObject(name, parent);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = AssetRef<MeshData>(std::move(mesh));
  for (auto& m : mats) r.materials.emplace_back(m);
  return o;
}

void buildDemo(Scene& s) {
  quality(s.engine()).setLevel(4);
  Fog& fog = quality(s.engine()).fog();
  fog.enabled = true;
  fog.color = Color(0.66f, 0.74f, 0.84f, 1);
  fog.start = 25;
  fog.end = 160;

  auto& sun = s.createObject("Sun");
  sun.transform().setEulerAngles(Vec3(42, 135, 0));
  sun.addComponent<Light>().intensity = 2.6f;

  auto& cam = s.createObject("Camera");
  cam.tag = "MainCamera";
  cam.addComponent<Camera>().fieldOfView = 50;
  cam.addComponent<DemoOrbit>();
  cam.addComponent<PostProcessLayer>().antialiasingMode = Antialiasing::Temporal;
  auto& volume = cam.addComponent<PostProcessVolume>();
  auto profile = std::make_shared<PostProcessProfile>();
  profile->name = "demoProfile";
  BloomSettings& bloom = profile->addBloom();
  bloom.intensity = 0.8f;
  bloom.threshold = 1.2f;
  volume.sharedProfile = AssetRef<PostProcessProfile>(profile);

  auto asphalt = lit(Color(0.16f, 0.16f, 0.17f, 1), 0.35f);
  asphalt->setTexture("_MainTex", asphaltTexture());
  // The first two numbers repeat the texture 80 times each way, and the last two are its offset.
  asphalt->setColor("_MainTex_ST", Color(80, 80, 0, 0));
  meshObject(s, "Floor", makePlane(Vec2(400), 8), {asphalt});

  // The car: paint with a clear coat, dark glass, black trim, wheels and brake lights.
  auto paint = lit(Color(0.55f, 0.02f, 0.02f, 1), 0.55f, 0.3f, 1);
  auto glass = lit(Color(0.02f, 0.025f, 0.03f, 1), 0.95f, 0, 1);
  auto trim = lit(Color(0.03f, 0.03f, 0.03f, 1), 0.3f);
  auto tyre = lit(Color(0.9f, 0.9f, 0.9f, 1), 0.25f);
  auto rim = lit(Color(0.85f, 0.85f, 0.88f, 1), 0.8f, 1);
  auto brake = lit(Color(0.3f, 0.0f, 0.0f, 1), 0.8f);
  // A red of 5 is far above the bloom threshold of 1.2, which is what makes the lights glow.
  brake->setColor("_EmissionColor", Color(5, 0, 0, 5));
  auto& car = s.createObject("Car");
  meshObject(s, "Body", game::makeCarBody(), {paint, glass, trim}, &car.transform());
  WheelShape ws;
  auto wheelMesh = makeWheel(ws);
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of i picks the side and bit 1 the axle: 0 is at x -0.86, z 1.42 and 3 is at x 0.86, z
    // -1.38.
    float x = (i & 1) ? 0.86f : -0.86f, z = (i & 2) ? -1.38f : 1.42f;
    auto& w = meshObject(s, "Wheel", wheelMesh, {tyre, rim}, &car.transform());
    // Raising the centre by the radius rests the tyre on the floor at height 0.
    w.transform().setLocalPosition(Vec3(x, ws.radius, z));
    // The half turn lets wheels on both sides use the same mesh with its outer face outwards.
    if (x < 0) w.transform().setLocalEulerAngles(Vec3(0, 180, 0));
  }
  for (float x : {-0.62f, 0.62f}) {
    auto& l =
        meshObject(s, "BrakeLight", makeBox(Vec3(0.34f, 0.08f, 0.04f)), {brake}, &car.transform());
    l.transform().setLocalPosition(Vec3(x, 0.86f, -2.2f));
  }
  auto& exhaust = s.createObject("Exhaust", &car.transform());
  exhaust.transform().setLocalPosition(Vec3(0.45f, 0.3f, -2.25f));
  // The half turn points the forward axis to the rear of the car, and the -20 tilts it upwards.
  exhaust.transform().setLocalEulerAngles(Vec3(-20, 180, 0));
  auto& smoke = exhaust.addComponent<ParticleSystem>();
  // At 14 puffs a second, each living 2.5 s, about 35 are in the air at once.
  smoke.emissionRate = 14;
  smoke.startSpeed = 1.2f;
  smoke.startSize = 0.25f;
  // A puff grows from 0.25 to 1 while its alpha falls from 0.35 to 0, so it thins out instead of
  // vanishing abruptly.
  smoke.endSizeFactor = 4;
  smoke.startLifetime = 2.5f;
  smoke.startColor = Color(0.8f, 0.8f, 0.82f, 0.35f);
  smoke.endColor = Color(0.9f, 0.9f, 0.92f, 0);
  // Negative gravity makes the smoke rise.
  smoke.gravity = -0.3f;

  // Cones and crates around, so that shadows and fog have something to show.
  auto cone = lit(Color(0.9f, 0.35f, 0.02f, 1), 0.4f);
  auto crate = lit(Color(0.35f, 0.45f, 0.6f, 1), 0.5f);
  auto coneMesh = makeCylinder(0.18f, 0.6f, 20);
  for (int i = 0; i < 10; ++i) {
    auto& c = meshObject(s, "Cone", coneMesh, {cone});
    // Two rows: even cones at x -3.5 and odd ones at 3.5, with z running from -6 to 13.8. The
    // height is half of the cone's 0.6, so it stands on the floor.
    c.transform().setPosition(Vec3(-3.5f + (i % 2) * 7.0f, 0.3f, -6 + i * 2.2f));
  }
  auto boxMesh = makeBox(Vec3(2));
  for (int i = 0; i < 12; ++i) {
    auto& b = meshObject(s, "Crate", boxMesh, {crate});
    // About 30 degrees a step, so twelve crates nearly close the circle while their distance grows
    // from 18 to 84. That spreads them from before the start of the fog at 25 to well inside it.
    float a = i * 0.52f;
    b.transform().setPosition(Vec3(std::sin(a) * (18 + i * 6), 1, std::cos(a) * (18 + i * 6)));
    b.transform().setEulerAngles(Vec3(0, i * 23.0f, 0));
  }
}

const bool registered = [] {
  // Not a device: registering the scene needs the engine, which device factories receive.
  registerDevice("renderDemoScene", 100, [](const AppConfig&, Engine& e) {
    // Only the builder is handed over here. The empty pointer returned next means that no module
    // joins the engine.
    e.registerScene("renderDemo", buildDemo);
    return std::unique_ptr<EngineModule>();
  });
  return true;
}();

}  // namespace
}  // namespace sk
