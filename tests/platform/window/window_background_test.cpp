// The window telling the engine that the game went to the background and came back: minimised
// and restored, and the mobile will-enter-background events, through a real SDL window (Xvfb and
// Mesa in CI). Focus loss pauses as well in the game; the suite turns that off
// (SKIDLINE_FOCUS_PAUSE=0), since its windows share one display and take the focus in turn.
#include <SDL.h>

#include "platform/host/native_window.h"
#include "support/render_fixture.h"

namespace sk::test {
namespace {

using WindowBackground = RenderFixture;

void push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) {
    e.window.event = windowEvent;
    e.window.windowID = SDL_GetWindowID(native::window());
  }
  SDL_PushEvent(&e);
}

// What the engine told its modules; a shared display may add real window events of its own
// after the pushed ones, so the test looks for the pushed one's effect, not the last state.
struct PauseLog : EngineModule {
  std::vector<bool> calls;
  void applicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(WindowBackground, EachWayOutPausesTheApplicationAndEachWayBackResumesIt) {
  engine.registerScene("empty", [](Scene&) {});
  ASSERT_TRUE(engine.loadSceneNow("empty"));
  PauseLog log;
  engine.addModule(&log);
  struct Case {
    const char* name;
    Uint32 awayType, backType;
    Uint8 away, back;
  } cases[] = {
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,
       SDL_WINDOWEVENT_RESTORED},
      {"mobile", SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.frame(1.0f / 60);
    engine.setApplicationPaused(false);
    log.calls.clear();
    push(c.awayType, c.away);
    engine.frame(1.0f / 60);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_TRUE(log.calls.front());
    engine.setApplicationPaused(true);  // away, whatever else the display said meanwhile
    log.calls.clear();
    push(c.backType, c.back);
    engine.frame(1.0f / 60);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_FALSE(log.calls.front());
  }
  engine.removeModule(&log);
}

}  // namespace
}  // namespace sk::test
