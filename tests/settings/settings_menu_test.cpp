// The settings screen: its start shows what is stored, toggles store and apply at the end of the
// frame (also while the game is paused), drop-downs at once.
#include "settings/Settings_Menu.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "settings/Display_FPS.h"
#include "settings_fixture.h"

namespace game::test {
namespace {

using namespace settings;

// Builds a settings panel in code and drives it through its controls, checking the preferences
// store, the quality settings, the cameras and the screen after each change. A table ties each
// toggle to its preference key and to the operation its change calls, so one loop can bind, set or
// check them all. A change travels from the control through its binding to the menu, which stores
// and applies it: toggles need a frame to pass first, drop-downs do not, though a new screen size
// shows only after the next frame.
struct Control {
  // A pointer to member rather than to a toggle, because each test builds a new menu; toggle()
  // joins the entry with the menu of the current scene.
  sk::Ref<sk::Toggle> Settings_Menu::*field;
  const char* key;
  const char* op;
};
// The tests pick entries by position (0 the FPS read-out, 2 the post effects, 3 the fog), so a new
// entry belongs at the end.
const Control kToggles[] = {
    {&Settings_Menu::displayFPS, kDisplayFps, "Set_Display_FPS"},
    {&Settings_Menu::bloomEffect, kBloom, "Set_Bloom_Effect"},
    {&Settings_Menu::postEffects, kPostEffects, "Set_Post_Effects"},
    {&Settings_Menu::fogEffect, kFog, "Set_Fog_Effect"},
    {&Settings_Menu::dynamicResolution, kDynamicResolution, "Set_Dynamic_Resolution"},
    {&Settings_Menu::temporalAntiAliasing, kTaa, "Set_Temporal_AA"},
    {&Settings_Menu::vSync, kVSync, "Set_vSync"},
    {&Settings_Menu::HDR, kHdr, "Set_HDR"},
};

// addMenu goes to load() as its extra step, so the menu and its bindings are complete before the
// scene's first frame starts the components.
class SettingsMenuTest : public SettingsTest {
 public:
  // The screen as a scene author binds it: each control's change calls its operation.
  static void addMenu(sk::Scene& s) {
    auto& panel = s.createObject("panel");
    auto& menu = panel.addComponent<Settings_Menu>();
    auto bind = [&](std::vector<sk::OperationBinding>& actions, const char* op) {
      sk::OperationBinding a;
      a.target = &menu;
      a.op = op;
      actions.push_back(a);
    };
    for (const Control& c : kToggles) {
      auto& t = s.createObject(c.op, &panel.transform()).addComponent<sk::Toggle>();
      bind(t.onValueChanged, c.op);
      menu.*c.field = &t;
    }
    auto dropdown = [&](const char* name, std::vector<std::string> options, const char* op) {
      auto& d = s.createObject(name, &panel.transform()).addComponent<sk::Dropdown>();
      d.options = std::move(options);
      bind(d.onValueChanged, op);
      return &d;
    };
    // Left empty on purpose: the menu fills in the level names when it starts.
    menu.qualityLevel = dropdown("quality", {}, "Set_Quality_Level");
    menu.resolutionQuality =
        dropdown("resolution", {"Full", "70%", "50%"}, "Set_Resolution_Quality");
    menu.antiAliasing = dropdown("aa", {"Off", "2x", "4x", "8x"}, "Set_Anti_Aliasing");
  }
  Settings_Menu& menu() { return *engine.scene().findObjectOfType<Settings_Menu>(true); }
  sk::Toggle& toggle(const Control& c) { return *(menu().*c.field); }
};

TEST_F(SettingsMenuTest, StartShowsWhatIsStoredAndStoresItAgain) {
  store().setInt(kFirstRun, 1);
  store().setInt(kOriginalX, kW);
  store().setInt(kOriginalY, kH);
  // A mix of on and off, so a toggle that ignored the store would show up whichever state it
  // defaulted to.
  for (const Control& c : kToggles) store().setInt(c.key, c.key == kFog || c.key == kHdr ? 1 : 0);
  store().setInt(kQualityLevel, 3);
  store().setInt(kResolutionQuality, 2);
  store().setInt(kAntiAliasing, 9);  // out of the list: the drop-down shows its last entry
  // Passing false keeps Load_Settings out of its first-scene role, so the level, sample count and
  // size checked below come from the menu's own drop-downs.
  load(false, addMenu);
  EXPECT_EQ(menu().qualityLevel->options, sk::quality(engine).names())
      << "the levels in index order";
  for (const Control& c : kToggles)
    EXPECT_EQ(toggle(c).isOn(), store().getInt(c.key) == 1) << c.key;
  EXPECT_EQ(menu().qualityLevel->value(), 3);
  EXPECT_EQ(menu().resolutionQuality->value(), 2);
  // Four entries make 3 the highest index, so the stored 9 is shown as 3, written back as 3 and
  // applied as 8x.
  EXPECT_EQ(menu().antiAliasing->value(), 3);
  // The changed drop-downs called their operations as if the player had chosen.
  EXPECT_EQ(sk::quality(engine).level(), 3);
  EXPECT_EQ(store().getInt(kAntiAliasing), 3);
  EXPECT_EQ(sk::quality(engine).msaa(), 8);
  // The size asked for at the start shows one frame later: entry 2 is 50%, so 1080 x 2400 becomes
  // 540 x 1200.
  frame();
  EXPECT_EQ(sk::screen::width(), 540);
  EXPECT_EQ(sk::screen::height(), 1200);
  EXPECT_TRUE(sk::screen::fullscreen());
}

TEST_F(SettingsMenuTest, TogglesStoreAndApplyAtTheEndOfTheFrameEvenWhilePaused) {
  load(true, addMenu);
  EXPECT_FALSE(layer().enabled());
  // At time scale 0 a wait measured in game time would never finish, so the toggles' delayed work
  // must hang on the frame's end alone.
  engine.time().timeScale = 0;  // the pause menu's time scale
  for (const Control& c : kToggles) toggle(c).setIsOn(true);
  for (const Control& c : kToggles)
    EXPECT_EQ(store().getInt(c.key), 0) << "not before the frame ends";
  frame();
  for (const Control& c : kToggles) EXPECT_EQ(store().getInt(c.key), 1) << c.key;
  EXPECT_TRUE(layer().enabled());
  EXPECT_EQ(layer().antialiasingMode, sk::Antialiasing::Temporal);
  EXPECT_TRUE(bloomActive());
  EXPECT_TRUE(sk::quality(engine).fog().enabled);
  EXPECT_EQ(sk::quality(engine).vSyncCount(), 1);
  EXPECT_TRUE(mainCamera().allowHDR && secondCamera().allowHDR);
  EXPECT_TRUE(mainCamera().allowDynamicResolution && secondCamera().allowDynamicResolution);
  EXPECT_EQ(engine.scene().findObjectsOfType<Display_FPS>().size(), 1u);

  // On and off again within one frame: the last state wins.
  sk::Toggle& fog = toggle(kToggles[3]);
  fog.setIsOn(false);
  fog.setIsOn(true);
  fog.setIsOn(false);
  frame();
  EXPECT_EQ(store().getInt(kFog), 0);
  EXPECT_FALSE(sk::quality(engine).fog().enabled);
  toggle(kToggles[0]).setIsOn(false);
  frame();
  frame();  // destroyed at the end of the frame that asked
  EXPECT_TRUE(engine.scene().findObjectsOfType<Display_FPS>(true).empty());
}

TEST_F(SettingsMenuTest, PostEffectsReachOnlyTheCamerasOfTheMomentOfTheChange) {
  load(true, addMenu);
  toggle(kToggles[2]).setIsOn(true);
  auto& late = engine.scene().createObject("late camera");
  late.addComponent<sk::Camera>();
  auto& lateLayer = late.addComponent<sk::PostProcessLayer>();
  // Switched off by hand, so that it would read as enabled if the pending change reached cameras
  // created after the toggle was flipped.
  lateLayer.setEnabled(false);
  frame();
  EXPECT_TRUE(layer().enabled());
  EXPECT_FALSE(lateLayer.enabled());
}

TEST_F(SettingsMenuTest, DropDownsActAtOnce) {
  load(true, addMenu);
  // A known sample count set beforehand, so that the jump to level 5 would give itself away if it
  // brought its own.
  sk::quality(engine).setMsaa(2);
  menu().qualityLevel->setValue(5);
  EXPECT_EQ(store().getInt(kQualityLevel), 5);
  EXPECT_EQ(sk::quality(engine).level(), 5);
  EXPECT_EQ(sk::quality(engine).msaa(), 2) << "a level change alone does not rebuild the targets";
  menu().antiAliasing->setValue(1);
  EXPECT_EQ(store().getInt(kAntiAliasing), 1);
  EXPECT_EQ(sk::quality(engine).msaa(), 2);
  // Entry 1 asked for the 2x already in force; entry 2 moves the count to 4 and so proves that the
  // drop-down applies it.
  menu().antiAliasing->setValue(2);
  EXPECT_EQ(sk::quality(engine).msaa(), 4);
  menu().resolutionQuality->setValue(1);
  EXPECT_EQ(store().getInt(kResolutionQuality), 1);
  // The store has the index at once, but the size needs this frame: 70% of 1080 x 2400 is 756 x
  // 1680.
  frame();
  EXPECT_EQ(sk::screen::width(), 756);
  EXPECT_EQ(sk::screen::height(), 1680);
}

TEST_F(SettingsMenuTest, TheReadOutToggleWithoutLoadSettingsOnlyStores) {
  // Registers its own scene because load() would add a Load_Settings.
  engine.registerScene("bare", [](sk::Scene& s) { addMenu(s); });
  ASSERT_TRUE(engine.loadSceneNow("bare"));
  frame();
  toggle(kToggles[0]).setIsOn(true);
  frame();
  EXPECT_EQ(store().getInt(kDisplayFps), 1);
  EXPECT_TRUE(engine.scene().findObjectsOfType<Display_FPS>(true).empty());
}

}  // namespace
}  // namespace game::test
