// Every screen laid out at a phone's 2400x1080 and 1600x720, a tablet's 2048x1536 and the
// desktop's 1280x720 and 800x600: the real scenes run headless, and the GUI reports each widget
// and immediate-mode call with its bounds (text by its letters). In the race view the player's
// car, projected through the chase camera as it stands at the start and after a reset, is not
// covered by anything; nothing runs off the screen; no two things overlap but a panel and its
// own contents and the pairs listed below; every touch target is at least 7 mm (48 dp) across.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "layout/recorded_scene.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/io/asset_files.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/gui_device.h"
#include "race/GameManager.h"
#include "race/trackRecovery.h"
#include "settings/graphics_keys.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

struct ScreenSize {
  int w, h;
  float inches;  // the diagonal of a device of that size
  const char* name;
};
constexpr ScreenSize kSizes[] = {
    {2400, 1080, 6.5f, "phone"}, {1600, 720, 6.5f, "small phone"}, {2048, 1536, 9.7f, "tablet"},
    {1280, 720, 5.5f, "16:9"},   {800, 600, 8.0f, "4:3"},
};

// 7 mm at the device's density.
float minTargetPx(const ScreenSize& s) {
  const float ppi = std::hypot(static_cast<float>(s.w), static_cast<float>(s.h)) / s.inches;
  return 7.0f / 25.4f * ppi;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Things that may lie over others, each over what it names ("" for anything): the dimming
// behind a menu, the scene's fade and the like.
struct Allowed {
  const char* over;
  const char* under;
};
const Allowed kAllowed[] = {
    {"PauseMenu", ""},               // nothing: the menu's own dim is a retained panel
    {"hud/pause/menu", ""},          // the pause's dimming, over the whole race
    {"hud/settings", ""},            // the settings screen's backdrop, over the race
    {"menu/settings", ""},           // and over the garage
    {"hud/rank", "hud/placePanel"},  // the place, written on its panel
    {"screenBack on", ""},           // the quit card dims the garage behind it
    {"AdManager", ""},               // an ad takes the whole screen
    {"overlay", ""},                 //
};

// Widgets made of parts laid over one another: the rev dial with its needle, gear and speed, a
// results row over its highlight.
const char* const kComposites[] = {"hud/dash", "hud/results/rows/row"};

const sk::GameObject* compositeOf(const sk::GuiItem& i) {
  if (!i.object) return nullptr;
  for (const sk::Transform* t = &i.object->transform(); t; t = t->parent())
    for (const char* c : kComposites)
      if (sk::objectPath(t->gameObject()) == c) return &t->gameObject();
  return nullptr;
}

bool allowedPair(const sk::GuiItem& a, const sk::GuiItem& b) {
  if (const sk::GameObject* c = compositeOf(a); c && c == compositeOf(b)) return true;
  for (const Allowed& x : kAllowed) {
    const bool aOver = startsWith(a.owner, x.over), bOver = startsWith(b.owner, x.over);
    if ((aOver && startsWith(b.owner, x.under)) || (bOver && startsWith(a.owner, x.under)))
      return true;
  }
  return false;
}

// A panel and what is on it: a widget and the widgets under it, an immediate-mode component's
// calls among themselves.
bool ownContents(const sk::GuiItem& a, const sk::GuiItem& b) {
  if (a.object && b.object)
    return startsWith(a.owner, b.owner + "/") || startsWith(b.owner, a.owner + "/") ||
           a.owner == b.owner;
  return !a.object && !b.object && a.owner == b.owner;
}

std::string describe(const sk::GuiItem& i) {
  std::ostringstream o;
  o << "'" << i.owner << "'";
  if (!i.text.empty()) o << " \"" << i.text << "\"";
  o << " [" << i.min.x << "," << i.min.y << " - " << i.max.x << "," << i.max.y << "]";
  return o.str();
}

class ScreenLayoutTest : public RecordedSceneTest {
 protected:
  void SetUp() override {
    RecordedSceneTest::SetUp();
    // The frame-rate line on: its band across the top is the place of nothing else.
    prefsDir.store.setInt(settings::kDisplayFps, 1);
  }
  void load(const char* scene) {
    ASSERT_TRUE(engine.loadSceneNow(scene)) << scene;
    frames(3);
  }
  sk::GameObject& at(const std::string& path) {
    sk::GameObject* o = engine.scene().find(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  void tap(const std::string& path) {
    ASSERT_TRUE(gui.tap(at(path))) << path << " is not on screen";
    frames(3);
  }

  // What was drawn at one size, after a frame or two at it.
  std::vector<sk::GuiItem> itemsAt(const ScreenSize& s) {
    gui.setScreenSize(s.w, s.h);
    frames(2);
    return gui.items();
  }

  void expectLaidOut(const std::vector<sk::GuiItem>& items, const ScreenSize& s,
                     const std::string& screen) {
    SCOPED_TRACE(screen + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
    const float slack = 1;
    const float minimum = minTargetPx(s);
    for (const sk::GuiItem& i : items) {
      EXPECT_TRUE(i.min.x >= -slack && i.min.y >= -slack && i.max.x <= s.w + slack &&
                  i.max.y <= s.h + slack)
          << describe(i) << " runs off the screen";
      if (i.kind == sk::GuiItem::Kind::Control) {
        EXPECT_GE(std::min(i.size().x, i.size().y), minimum - slack)
            << describe(i) << " is under 7 mm (" << minimum << " px) on a " << s.name;
      }
    }
    for (size_t a = 0; a < items.size(); ++a)
      for (size_t b = a + 1; b < items.size(); ++b) {
        const sk::GuiItem &x = items[a], &y = items[b];
        if (!x.overlaps(y, slack) || ownContents(x, y) || allowedPair(x, y)) continue;
        ADD_FAILURE() << describe(x) << " overlaps " << describe(y);
      }
  }

  // The player's car on the screen through the main camera, as a screen rectangle.
  bool carBox(const ScreenSize& s, sk::Vec2& lo, sk::Vec2& hi, const char* tag) {
    sk::GameObject* car = engine.scene().findWithTag(tag);
    sk::Camera* cam = sk::Camera::main(engine.scene());
    if (!car || !cam) return false;
    const float aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
    const sk::Mat4 vp =
        sk::perspectiveLH(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane) *
        cam->worldToCameraMatrix();
    lo = sk::Vec2(1e9f);
    hi = sk::Vec2(-1e9f);
    int seen = 0;
    for (sk::MeshRenderer* r : car->getComponentsInChildren<sk::MeshRenderer>()) {
      const sk::MeshData* m = r->mesh.get();
      // The dark patch on the ground under it is not the car.
      if (!m || r->gameObject().name == "blobShadow") continue;
      const sk::Mat4 world = r->transform().localToWorldMatrix();
      for (const sk::Vec3& p : m->positions) {
        sk::Vec4 c = vp * world * sk::Vec4(p, 1);
        if (c.w <= 1e-4f) continue;
        sk::Vec2 ndc(c.x / c.w, c.y / c.w);
        sk::Vec2 px((ndc.x + 1) * 0.5f * s.w, (1 - ndc.y) * 0.5f * s.h);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
        ++seen;
      }
    }
    return seen > 0;
  }

  void expectCarInClearView(const std::vector<sk::GuiItem>& items, const ScreenSize& s,
                            const std::string& when, const char* tag = "Player") {
    SCOPED_TRACE(when + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
    sk::Vec2 lo, hi;
    ASSERT_TRUE(carBox(s, lo, hi, tag));
    // In the picture, and in its middle: the camera stands behind the car.
    EXPECT_GT(lo.x, 0);
    EXPECT_GT(lo.y, 0);
    EXPECT_LT(hi.x, s.w);
    EXPECT_LT(hi.y, s.h);
    const float cx = (lo.x + hi.x) * 0.5f;
    EXPECT_NEAR(cx, s.w * 0.5f, s.w * 0.1f) << "the camera is not behind the car";
    sk::GuiItem car;
    car.owner = "the player's car";
    car.min = lo;
    car.max = hi;
    for (const sk::GuiItem& i : items) {
      if (i.overlaps(car)) ADD_FAILURE() << describe(i) << " covers " << describe(car);
    }
  }
};

TEST_F(ScreenLayoutTest, RaceViewKeepsTheCarClearWithTouchAndKeysAtTheStartAndAfterAReset) {
  load("superMarioMap");
  for (const ScreenSize& s : kSizes) {
    useTouch();
    auto touch = itemsAt(s);
    expectCarInClearView(touch, s, "the start, touch");
    expectLaidOut(touch, s, "the countdown, touch");
    useKeys();
    auto keys = itemsAt(s);
    expectCarInClearView(keys, s, "the start, keys");
    expectLaidOut(keys, s, "the countdown, keys");
  }
  // Past the countdown, the car is left on the grass side-on, standing; R puts it back.
  GameManager* m = engine.scene().findObjectOfType<GameManager>();
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 600 && m->carsFrozen(); ++i) frames(1);
  frames(30);
  sk::GameObject& car = m->RR->gameObject();
  car.transform().setPositionAndRotation(
      car.transform().position() + car.transform().right() * 25.0f,
      car.transform().rotation() * sk::fromEuler(sk::Vec3(0, 90, 0)));
  frames(60);
  useKeys();
  input.keyEvent(sk::Key::R, true);
  frames(1);
  input.keyEvent(sk::Key::R, false);
  frames(90);
  trackRecovery* rec = engine.scene().findObjectOfType<trackRecovery>();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->playerRecoveries(), 1);
  for (const ScreenSize& s : kSizes) {
    useTouch();
    auto touch = itemsAt(s);
    expectCarInClearView(touch, s, "after a reset, touch");
    expectLaidOut(touch, s, "the race, touch");
  }
}

TEST_F(ScreenLayoutTest, PauseMenuAndResultsFitEverySize) {
  load("superMarioMap");
  useTouch();
  input.keyEvent(sk::Key::Escape, true);
  frames(1);
  input.keyEvent(sk::Key::Escape, false);
  frames(2);
  ASSERT_TRUE(at("hud/pause/menu").activeInHierarchy());
  for (const ScreenSize& s : kSizes) expectLaidOut(itemsAt(s), s, "the pause menu");
  tap("hud/pause/menu/panel/resume");
  for (controller* c : engine.scene().findObjectsOfType<controller>()) c->hasFinished = true;
  GameManager* m = engine.scene().findObjectOfType<GameManager>();
  for (int i = 0; i < 200 && !m->resultsShown(); ++i) frames(1);
  ASSERT_TRUE(m->resultsShown());
  frames(30);
  for (const ScreenSize& s : kSizes) expectLaidOut(itemsAt(s), s, "the results");
}

TEST_F(ScreenLayoutTest, GarageScreensFitEverySize) {
  load("awakeScene");
  useTouch();
  auto every = [&](const std::string& screen) {
    for (const ScreenSize& s : kSizes) expectLaidOut(itemsAt(s), s, screen);
  };
  ASSERT_TRUE(at("menu/default/welcome").activeInHierarchy());
  every("the garage with the welcome card");
  tap("menu/default/welcome/ok");
  EXPECT_EQ(engine.scene().find("menu/default/welcome"), nullptr) << "GOT IT leaves it up";
  every("the garage");
  tap("menu/default/cars");
  every("browse");
  tap("menu/browse/buy");
  tap("menu/browse/upgrades");
  every("the shop's kinds");
  tap("menu/shop/kinds/engineUpgrade");
  every("the shop's levels");
  tap("menu/shop/levelsBack");
  tap("menu/shop/exit");  // DONE: back to the car
  tap("menu/browse/back");
  tap("menu/default/settings");
  every("the settings");
  tap("menu/settings/touchOpen");
  every("the touch controls page");
  input.keyEvent(sk::Key::Escape, true);
  frames(1);
  input.keyEvent(sk::Key::Escape, false);
  frames(2);
  tap("menu/settings/back");
  tap("menu/default/race");
  every("the track choice");
  tap("menu/maps/back");
  useTouch();
  input.keyEvent(sk::Key::Escape, true);
  frames(1);
  input.keyEvent(sk::Key::Escape, false);
  useTouch();
  every("the quit card");
}

TEST_F(ScreenLayoutTest, FreeRoamWithItsPanelShutAndOpenFitsEverySize) {
  load("canyonPark");
  useTouch();
  for (const ScreenSize& s : kSizes) {
    useTouch();
    auto items = itemsAt(s);
    expectCarInClearView(items, s, "free roam", "SelectedCar");
    expectLaidOut(items, s, "free roam");
  }
  tap("hud/open");
  ASSERT_TRUE(at("hud/panel").activeInHierarchy());
  for (const ScreenSize& s : kSizes) expectLaidOut(itemsAt(s), s, "free roam's cars and paints");
}

TEST_F(ScreenLayoutTest, CarViewerTestPadAndYardFitEverySize) {
  for (const char* scene : {"carViewer", "testPad", "yardCarousel"}) {
    load(scene);
    useTouch();
    for (const ScreenSize& s : kSizes) expectLaidOut(itemsAt(s), s, scene);
  }
}

}  // namespace
}  // namespace game::test
