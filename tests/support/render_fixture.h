// A real window device on a small window (Xvfb and Mesa in CI) and helpers to build scenes and
// read frames back. Tests skip when there is no display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/skybox.h"
#include "platform/window/window_device.h"

namespace sk::test {

inline std::shared_ptr<Material> litMaterial(Color c, const std::string& shader = "Standard") {
  auto m = std::make_shared<Material>(shader);
  m->setColor(c);
  return m;
}

inline GameObject& addMesh(Scene& s, std::shared_ptr<MeshData> mesh, std::shared_ptr<Material> mat,
                           Vec3 pos, const std::string& name = "mesh") {
  GameObject& o = s.createObject(name);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = AssetRef<MeshData>(std::move(mesh));
  r.materials.emplace_back(std::move(mat));
  o.transform().setPosition(pos);
  return o;
}

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 120;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    cfg.width = kW;
    cfg.height = kH;
    glErrorSink = addLogSink([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::Error && line.find("GL error") != std::string::npos)
        glErrors.push_back(line);
    });
    device = makeWindowDevice(cfg, engine);
    engine.addModule(device.get());
    if (!graphics::hasGpu()) GTEST_SKIP() << "no GL context";
  }

  void TearDown() override {
    removeLogSink(glErrorSink);
    // A call the context refused: on GLES that is often one that only desktop GL has.
    for (const std::string& e : glErrors) ADD_FAILURE() << e;
    if (device) {
      engine.shutdown();
      engine.removeModule(device.get());
      device.reset();
    }
  }

  // Loads a scene built by fn, with a camera at the origin looking along +z.
  Camera& start(std::function<void(Scene&)> fn) {
    engine.registerScene("renderTest", [fn](Scene& s) {
      auto& cam = s.createObject("Camera");
      cam.tag = "MainCamera";
      auto& c = cam.addComponent<Camera>();
      c.clearMode = ClearMode::SolidColor;
      c.backgroundColor = Color(0, 0, 0, 1);
      auto& sun = s.createObject("Sun");
      sun.transform().setEulerAngles(Vec3(30, 20, 0));
      sun.addComponent<Light>().shadows = LightShadows::None;
      fn(s);
    });
    EXPECT_TRUE(engine.loadSceneNow("renderTest"));
    return *Camera::main(engine.scene());
  }

  ScreenImage frame() {
    ScreenImage out;
    captureNextFrame([&](const ScreenImage& img) { out = img; });
    engine.frame(1.0f / 60);
    // SK_DUMP_FRAMES=DIR keeps every frame a test reads, to look at when one fails.
    if (const char* dir = std::getenv("SK_DUMP_FRAMES")) {
      auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      writePng(out,
               std::string(dir) + "/" + info->name() + "_" + std::to_string(dumped++) + ".png");
    }
    return out;
  }

  static int luminance(const uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

  int dumped = 0;
  int glErrorSink = -1;
  std::vector<std::string> glErrors;
  AppConfig cfg;
  Engine engine;
  std::unique_ptr<EngineModule> device;
};

}  // namespace sk::test
